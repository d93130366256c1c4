/*
 * Tests ProjectFile against files written into a temporary folder. Write saves a
 * ModuleConfiguration as key=value lines. Read parses a file back into a Reading that holds either
 * the configuration or the key and value it refused, and Entries lists each field with its shown
 * text. Files come either from Write or from replacing text in the NewProjectFile bytes, which are
 * what Write gives for a default configuration. A read applies the editing rules, and it can start
 * from a base configuration whose values fill the fields the file does not hold.
 */
#include "model/ProjectFile.h"

#include "support/ConfigurationEdits.h"
#include "support/FileBytes.h"
#include "support/NewProjectFile.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString lookup(int id)
{
    // Entries takes this as its lookup, so a text looked up by id shows as '#' and the id. The
    // expected strings can then name the id asked for rather than the text behind it.
    return QStringLiteral("#%1").arg(id);
}

} // namespace

// The project file of a configuration value: its bytes, what a read refuses,
// and the editing rules a read leaves applied.
class tst_ProjectFile : public QObject {
    Q_OBJECT
private slots:
    // Write uses the default locale's separator, so each test starts from C, where the separator
    // is the point that NewProjectFile holds.
    void init() { QLocale::setDefault(QLocale::c()); }
    void newConfiguration();
    void localNotation();
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void readAppliesTheRules();
    void descriptionOnOneLine();
    void moduleValuesKept();
    void entriesShowLists();

private:
    // One folder is shared by every test and removed with the object. Tests reuse names such as
    // new.tnx and overwrite earlier files.
    QTemporaryDir m_folder;
};

void tst_ProjectFile::newConfiguration()
{
    const QString path = m_folder.filePath("new.tnx");
    // An empty braced configuration is the default. Its file must match NewProjectFile byte for
    // byte and must read back equal to ModuleConfiguration().
    QVERIFY(ProjectFile::Write({}, path));
    QCOMPARE(FileBytes::Read(path), NewProjectFile);
    const ProjectFile::Reading reading = ProjectFile::Read(path);
    QVERIFY(reading.configuration);
    QCOMPARE(*reading.configuration, ModuleConfiguration());
}

// Numbers take the program's decimal separator and are read with either.
void tst_ProjectFile::localNotation()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QString path = m_folder.filePath("italian.tnx");
    QVERIFY(ProjectFile::Write(Edited({}, {"MassimoIN=12.5"}), path));
    // 12.5 is written with the input's three decimals and the Italian comma, and each line ends in
    // CR LF.
    QVERIFY(FileBytes::Read(path).contains("MassimoIN=12,500\r\n"));
    // Switching back to C before the read shows that a comma file still reads under a point
    // locale.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(ProjectFile::Read(path).configuration->inputScaleEnd, 12.5);
}

void tst_ProjectFile::roundTrip_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("NTC, mA, alarm") << QStringList{"Descrizione=Forno 3 - zona B",
                                                   "TipoIngresso=18",
                                                   "MinimoIN=-20",
                                                   "MassimoIN=150",
                                                   "R25=2200",
                                                   "ParB=3977",
                                                   "ModoUscita=1",
                                                   "FS_OUT=20",
                                                   "IS_OUT=4",
                                                   "MassimoOUT=20.5",
                                                   "ValoreFAULT=3.6",
                                                   "FiltroUscita=7",
                                                   "SogliaAllarme=120",
                                                   "IsteresiAllarme=110",
                                                   "ScattoAllarme=10",
                                                   "RientroAllarme=255",
                                                   "TipoAllarme1=1",
                                                   "TipoAllarme2=1"};
    QTest::newRow("Pt100 4 wires, 60 Hz, check boxes undetermined")
        << QStringList{"TipoIngresso=4",    "3o4_fili=2",    "Reiezione=1", "ReiezioneAbilitata=2",
                       "Linearizzazione=2", "Risoluzione=1", "MinimoIN=0",  "MassimoIN=100"};
}

void tst_ProjectFile::roundTrip()
{
    QFETCH(QStringList, fields);
    const ModuleConfiguration configuration = Edited({}, fields);
    const QString path = m_folder.filePath("trip.tnx");
    QVERIFY(ProjectFile::Write(configuration, path));
    const ProjectFile::Reading reading = ProjectFile::Read(path);
    QVERIFY(reading.configuration);
    // Write then Read must give back an equal configuration, including the value 2 that the second
    // row gives its check boxes.
    QCOMPARE(*reading.configuration, configuration);
}

void tst_ProjectFile::refused_data()
{
    // from is replaced by to in NewProjectFile, and key and value are what Read must report for
    // the line it refused.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("type beyond the list")
        << QByteArray("TipoIngresso=0") << QByteArray("TipoIngresso=19") << "TipoIngresso"
        << "19";
    QTest::newRow("type not a number")
        << QByteArray("TipoIngresso=0") << QByteArray("TipoIngresso=volt") << "TipoIngresso"
        << "volt";
    // The round trip accepts 2 for a check box, but 3 is refused.
    QTest::newRow("check box 3") << QByteArray("Linearizzazione=0")
                                 << QByteArray("Linearizzazione=3") << "Linearizzazione"
                                 << "3";
    // An empty number is refused and reported with an empty value.
    QTest::newRow("scale end empty")
        << QByteArray("MassimoIN=20.000") << QByteArray("MassimoIN=") << "MassimoIN"
        << "";
    QTest::newRow("FAULT not a number")
        << QByteArray("ValoreFAULT=0.000") << QByteArray("ValoreFAULT=abc") << "ValoreFAULT"
        << "abc";
    QTest::newRow("output scale not a number")
        << QByteArray("FS_OUT=10.500") << QByteArray("FS_OUT=hot") << "FS_OUT"
        << "hot";
    QTest::newRow("delay not a whole number")
        << QByteArray("ScattoAllarme=0") << QByteArray("ScattoAllarme=soon") << "ScattoAllarme"
        << "soon";
    // Their text to 15 digits would be beyond the largest double ("inf").
    QTest::newRow("R25 near the largest double")
        << QByteArray("R25=n/a") << QByteArray("R25=1.7976931348623157e308") << "R25"
        << "1.7976931348623157e308";
    // 17976931348623155e292 is 1.7976931348623155e308 written without a fractional part.
    QTest::newRow("B near the largest double")
        << QByteArray("ParB=n/a") << QByteArray("ParB=17976931348623155e292") << "ParB"
        << "17976931348623155e292";
    QTest::newRow("another model")
        << QByteArray("NomeModulo=R570UNI2") << QByteArray("NomeModulo=R580") << "NomeModulo"
        << "R580";
    // Renaming the key leaves NomeModulo missing, and Read reports the missing key with an empty
    // value.
    QTest::newRow("no model name")
        << QByteArray("NomeModulo=R570UNI2") << QByteArray("Nome=R570UNI2") << "NomeModulo"
        << "";
}

void tst_ProjectFile::refused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    const QString path = m_folder.filePath("bad.tnx");
    // The replace acts on a QByteArray built from NewProjectFile, so the next row starts from the
    // same bytes.
    QVERIFY(FileBytes::Write(path, QByteArray(NewProjectFile).replace(from, to)));
    const ProjectFile::Reading reading = ProjectFile::Read(path);
    QVERIFY(!reading.configuration);
    QTEST(reading.key, "key");
    QTEST(reading.value, "value");
}

void tst_ProjectFile::readAppliesTheRules()
{
    const QString path = m_folder.filePath("rules.tnx");
    // Four edits, each beyond a rule. Type 18 caps MassimoIN at 300.0 with one decimal and takes
    // R25 and ParB up at 1000. FS_OUT 12 comes down to the Volt 10.500, and the 300 delay comes
    // down to 255.
    QVERIFY(FileBytes::Write(path, QByteArray(NewProjectFile)
                                       .replace("TipoIngresso=0", "TipoIngresso=18")
                                       .replace("MassimoIN=20.000", "MassimoIN=400")
                                       .replace("FS_OUT=10.500", "FS_OUT=12")
                                       .replace("ScattoAllarme=0", "ScattoAllarme=300")));
    // The dereference relies on Read accepting the file, since values beyond the rules are limited
    // rather than refused.
    const ModuleConfiguration configuration = *ProjectFile::Read(path).configuration;
    QCOMPARE(FieldTexts(configuration, {"MassimoIN", "R25", "ParB", "FS_OUT", "ScattoAllarme"}),
             (QStringList{"MassimoIN=300.0", "R25=1000", "ParB=1000", "FS_OUT=10.500",
                          "ScattoAllarme=255"}));
}

// What a file does not hold is the base's: a project opened over a module's
// configuration keeps the module's relay action and identity.
// A carriage return inside the description (a file written by hand) reads as
// one line, which saves and reads back the same.
void tst_ProjectFile::descriptionOnOneLine()
{
    const QString path = m_folder.filePath("return.tnx");
    QVERIFY(FileBytes::Write(
        path, QByteArray(NewProjectFile).replace("Descrizione=", "Descrizione=Forno\rrated")));
    const ModuleConfiguration opened = *ProjectFile::Read(path).configuration;
    QCOMPARE(opened.description, QStringLiteral("Forno rated"));
    QVERIFY(ProjectFile::Write(opened, path));
    QCOMPARE(*ProjectFile::Read(path).configuration, opened);
}

void tst_ProjectFile::moduleValuesKept()
{
    const QString path = m_folder.filePath("new.tnx");
    QVERIFY(FileBytes::Write(path, NewProjectFile));
    // The base has input type 4 and AzioneFAULT 1. The file's TipoIngresso=0 wins over the base,
    // while AzioneFAULT, firmware and dipSwitches keep the base's values.
    ModuleConfiguration module = Edited({}, {"TipoIngresso=4", "AzioneFAULT=1"});
    module.firmware = QStringLiteral("12.00");
    module.dipSwitches = 0x004;
    const ModuleConfiguration opened = *ProjectFile::Read(path, module).configuration;
    QCOMPARE(opened.inputType, 0);
    QCOMPARE(opened.faultAction, 1);
    QCOMPARE(opened.firmware, QStringLiteral("12.00"));
    QCOMPARE(opened.dipSwitches, 0x004);
}

void tst_ProjectFile::entriesShowLists()
{
    const QList<ProjectFile::Entry> entries = ProjectFile::Entries(
        Edited({}, {"TipoIngresso=4", "3o4_fili=2", "FiltroUscita=0", "TipoAllarme1=1"}), lookup);
    QStringList shown;
    // Collects only entries whose shown text differs from the stored value, as key=value>shown, so
    // fields that show their own value are left out.
    for (const ProjectFile::Entry& entry : entries)
        if (entry.value != entry.shown)
            shown << entry.key + '=' + entry.value + '>' + entry.shown;
    // Some fields take their text from fixed lists, such as 4 shown as Pt100 and 0 as 50 Hz, while
    // others go through lookup and show '#' and the id. TipoAllarme2 appears though it was not
    // edited, because its default 0 is also shown by lookup.
    QCOMPARE(shown, (QStringList{"TipoIngresso=4>Pt100", "3o4_fili=2>4", "Reiezione=0>50 Hz",
                                 "Risoluzione=3>16", "ModoUscita=0>Volt", "FiltroUscita=0>#80",
                                 "TipoAllarme1=1>#1140", "TipoAllarme2=0>#1143"}));
}

QTEST_GUILESS_MAIN(tst_ProjectFile)
#include "tst_projectfile.moc"
