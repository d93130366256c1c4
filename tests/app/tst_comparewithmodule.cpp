#include "support/ModuleBench.h"

#include "app/frmMain.h"
#include "support/EnglishText.h"

#include <QAction>
#include <QtTest>

// Tools > Compare with module in the window: the module read into registers of
// the comparison's own, the editor left as it was, the differences in a message.
class tst_CompareWithModule : public QObject {
    Q_OBJECT
private slots:
    void init();
    void compare_data();
    void compare();
};

void tst_CompareWithModule::init()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
}

void tst_CompareWithModule::compare_data()
{
    QTest::addColumn<QStringList>("module"); // the module compared with
    QTest::addColumn<int>("text");           // the message's first line, 0: the line's failure
    // The caption (its text's number: a scale end named by its section), the
    // project's value, the module's value,
    // and "outside" for a module value outside the editor's limits.
    QTest::addColumn<QList<QStringList>>("differences");
    QTest::addColumn<QMessageBox::Icon>("icon");

    QTest::newRow("the same") << QStringList{} << 120 << QList<QStringList>{}
                              << QMessageBox::Information;
    QTest::newRow("two registers differ")
        << QStringList{"--register", "14=1100", "--register", "25=0x0503"} << 121
        << QList<QStringList>{{"4362", "100.0 °C", "110.0 °C"},
                              {"1128", "2 " + EnglishText(1161), "3 " + EnglishText(1161)}}
        << QMessageBox::Warning;
    // A module value the editor cannot hold is marked as such.
    QTest::newRow("scale end beyond the mode's limit")
        << QStringList{"--register", "16=8480"} << 121
        << QList<QStringList>{{"4364", "10.000 V", "10.600 V", "outside"}} << QMessageBox::Warning;
    // Its pty gone: the port does not open.
    QTest::newRow("no module") << QStringList{"gone"} << 0 << QList<QStringList>{}
                               << QMessageBox::Critical;
}

void tst_CompareWithModule::compare()
{
    QFETCH(QStringList, module);
    QFETCH(int, text);
    QFETCH(QList<QStringList>, differences);
    QFETCH(QMessageBox::Icon, icon);
    ModuleBench bench;
    // The editor holds what the module as it starts holds.
    QVERIFY(bench.start({}));
    QSignalSpy finished(bench.editor, &ctlR570_2::LavoroFinito);
    bench.editor->Download();
    QVERIFY(finished.wait(5000));
    const QString fields = bench.fields();
    const bool gone = module == QStringList{"gone"};
    QVERIFY(bench.startModule(gone ? QStringList{} : module));
    if (gone)
        bench.module->stop();
    bench.dialogs.clear();

    QAction* compare = bench.program.window()->MenuItem(QStringLiteral("mnuConfronta"));
    compare->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(compare->isEnabled(), 10000);
    QCOMPARE(bench.dialogs.requests().size(), 1);
    QCOMPARE(bench.dialogs.requests().first().icon, icon);
    QString message = text ? bench.text(text) : QString();
    // Each field as the editor shows it: its caption, its values with their unit.
    for (const QStringList& difference : differences) {
        QString caption = bench.text(difference[0].toInt()).trimmed();
        caption.chop(caption.endsWith(':') ? 1 : 0);
        message += "\r\n" + bench.text(122).arg(caption.trimmed(), difference[1], difference[2]);
        if (difference.size() > 3)
            message += " (" + bench.text(4355) + ")";
    }
    if (text)
        QCOMPARE(bench.dialogs.messages(), QStringList{message});
    else
        QVERIFY(bench.dialogs.messages().first().endsWith("\r\n" + bench.text(94)));
    QCOMPARE(bench.fields(), fields);
    QVERIFY(bench.moduleWrites().isEmpty());
}

QTEST_MAIN(tst_CompareWithModule)
#include "tst_comparewithmodule.moc"
