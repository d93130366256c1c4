// A module's whole configuration through tarnix2-cli and back, for each input
// type: download, verify, upload, then the registers read by an independent
// master. Apart from the other command-line tests, as its rows take the longest.

#include "model/ChoiceTables.h"
#include "model/ConfigurationFields.h"
#include "model/RegisterCoding.h"
#include "support/CliRunner.h"
#include "support/Mbpoll.h"
#include "support/VirtualModule.h"

#include <QFile>
#include <QTest>

class tst_CliRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void downloadThenUploadGivesTheModuleBack_data();
    void downloadThenUploadGivesTheModuleBack();

private:
    CliRunner::Run run(const QStringList& arguments) const { return m_cli.run(arguments); }
    QString path(const QString& name) const { return m_cli.path(name); }

    CliRunner m_cli;
};

void tst_CliRoundTrip::initTestCase()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    QVERIFY(m_cli.prepare());
}

void tst_CliRoundTrip::init()
{
    for (const char* name : {"Tarnix2.ini", "Tarnix2.log", "project.tnx"})
        QFile::remove(path(QString::fromLatin1(name)));
}

void tst_CliRoundTrip::downloadThenUploadGivesTheModuleBack_data()
{
    QTest::addColumn<int>("inputType");
    for (int type = 0; type < ChoiceTables::InputTypeCount; ++type)
        QTest::addRow("%d %s", type, ChoiceTables::InputTypes()[size_t(type)].text) << type;
}

// A module's R25 and B, which it reads for the KTY sensors although the editor
// shows them for the NTC alone: a project downloaded from it verifies at once,
// and uploaded gives it back what it held (0 where the type has none).
void tst_CliRoundTrip::downloadThenUploadGivesTheModuleBack()
{
    QFETCH(int, inputType);
    if (Mbpoll::program().isEmpty())
        QSKIP("mbpoll is not installed (tools/deps.sh installs it)");
    const uint16_t typeWord = RegisterCoding::EncodeTypeAndFilter(0, inputType).value();
    // An input scale of 0 ... 10 counts, within every type's limits, and alarm
    // values at its start, which code alike on every scale.
    VirtualModule module({"--register", "14=10", "--register", "15=0", "--register", "23=0",
                          "--register", "24=0", "--register",
                          "21=" + QString::number(typeWord), "--register", "26=1234",
                          "--register", "27=3000"});
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    const CliRunner::Run download = run({"download", "--port", module.path(), "--out", path("project.tnx")});
    QCOMPARE(download.status, 0);
    const CliRunner::Run verify = run({"verify", path("project.tnx"), "--port", module.path()});
    QVERIFY2(verify.status == 0, qPrintable(verify.out + verify.err));

    const CliRunner::Run upload = run({"upload", path("project.tnx"), "--port", module.path()});
    QCOMPARE(upload.status, 0);
    const bool used = ConfigurationFields::ThermistorField().usedWith(inputType);
    const QMap<int, int> registers = Mbpoll::read(module.path(), 21, 7);
    QCOMPARE(registers.value(21), int(typeWord));
    QCOMPARE(registers.value(26), used ? 1234 : 0);
    QCOMPARE(registers.value(27), used ? 3000 : 0);
}

QTEST_GUILESS_MAIN(tst_CliRoundTrip)
#include "tst_cliroundtrip.moc"
