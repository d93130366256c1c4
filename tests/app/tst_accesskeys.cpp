#include "app/frmAbout.h"
#include "app/frmDialog.h"
#include "app/frmMain.h"
#include "link/SerialPortControl.h"
#include "program/ProgramSettings.h"
#include "support/ProgramFixture.h"
#include "trend/TrendWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// The access keys of a group of captions that share Alt (a menu's items, the menu
// bar with the buttons of its window, a dialog's buttons): each caption has at
// most one, and no two captions the same one. Returns what clashes, "" when
// nothing does.
QString clashes(const QString& where, const QStringList& captions)
{
    QStringList faults;
    QHash<QChar, QString> taken;
    for (const QString& caption : captions) {
        // "&&" is a plain ampersand.
        QString keys = caption;
        keys.replace(QStringLiteral("&&"), QString());
        if (keys.count(QLatin1Char('&')) > 1)
            faults << QStringLiteral("\"%1\" has more than one key").arg(caption);
        const int at = keys.indexOf(QLatin1Char('&'));
        if (at < 0 || at + 1 >= keys.size())
            continue;
        const QChar key = keys.at(at + 1).toUpper();
        if (taken.contains(key))
            faults
                << QStringLiteral("\"%1\" and \"%2\" share %3").arg(taken.value(key), caption, key);
        else
            taken.insert(key, caption);
    }
    return faults.isEmpty() ? QString() : where + QStringLiteral(": ") + faults.join(", ");
}

QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        if (!action->isSeparator() && action->isVisible() && !action->text().isEmpty())
            texts << action->text();
    return texts;
}

QStringList buttonTexts(const QWidget* window)
{
    QStringList texts;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!button->text().isEmpty() && button->window() == window)
            texts << button->text();
    return texts;
}

} // namespace

// Alt with a letter must reach one command: a clash only moves the focus between
// the commands that share it, and the next keys then run another command than the
// one the user meant (Italian Alt+S, C, C, Enter once wrote the module).
class tst_AccessKeys : public QObject {
    Q_OBJECT
private slots:
    void uniqueInEveryMenuAndWindow_data();
    void uniqueInEveryMenuAndWindow();
};

void tst_AccessKeys::uniqueInEveryMenuAndWindow_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("Italian") << QByteArray("0");
    QTest::newRow("English") << QByteArray("1");
    QTest::newRow("German") << QByteArray("2");
    QTest::newRow("French") << QByteArray("3");
}

void tst_AccessKeys::uniqueInEveryMenuAndWindow()
{
    QFETCH(QByteArray, language);
    ProgramFixture program;
    program.writeSettings("[SETTINGS]\r\nLanguage=" + language + "\r\n");
    frmMain* window = program.start();
    // The recent projects in the File menu have keys too.
    const QString project = QDir(program.folder()).filePath(QStringLiteral("Pump.tnx"));
    QVERIFY(window->SaveProject(project));

    QStringList faults;
    QMenuBar* bar = window->menuBar();
    QVERIFY(bar->actions().size() >= 4);
    faults << clashes(QStringLiteral("menu bar and main window"),
                      actionTexts(bar->actions()) + buttonTexts(window));
    for (const QAction* title : bar->actions()) {
        QVERIFY(title->menu());
        QVERIFY(!actionTexts(title->menu()->actions()).isEmpty());
        faults << clashes(title->text(), actionTexts(title->menu()->actions()));
    }
    frmDialog settings(window, new SerialPortControl(nullptr, ProgramSettings::PortMap()),
                       program.texts(), program.userSettings());
    // The language and port boxes are reached by their frames' keys.
    QStringList settingsCaptions = buttonTexts(&settings);
    for (const char* frame : {"gbLingua", "gbCOMs"})
        settingsCaptions << settings.findChild<QGroupBox*>(QLatin1String(frame))->title();
    faults << clashes(settings.windowTitle(), settingsCaptions);
    // These captions must have a key.
    const QStringList keyed{window->MenuItem(QStringLiteral("chkLogger"))->text(),
                            settingsCaptions.at(settingsCaptions.size() - 2),
                            settingsCaptions.last()};
    for (const QString& caption : keyed)
        if (!QString(caption).remove(QStringLiteral("&&")).contains(QLatin1Char('&')))
            faults << QStringLiteral("\"%1\" has no key").arg(caption);
    frmAbout about(window, program.texts());
    faults << clashes(about.windowTitle(), buttonTexts(&about));
    QWidget* trend = window->ShowTrend();
    faults << clashes(trend->windowTitle(), buttonTexts(trend));
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_AccessKeys)
#include "tst_accesskeys.moc"
