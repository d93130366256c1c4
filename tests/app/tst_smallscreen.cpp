/*
 * Checks that the main window stays usable when its editor is larger than the screen's free area.
 * The frame, the minimum size hint, the menu bar and the status bar must all fit on the screen.
 * Then each visible line edit, combo box and push button in the editor is scrolled to in the
 * editorScroll area and must then lie wholly inside its viewport.
 */
#include "app/frmMain.h"
#include "editor/ctlR570_2.h"
#include "support/ProgramFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

// The window at twice the scale on a 1366 x 768 screen (the test's environment),
// whose room is then smaller than the design's area.
class tst_SmallScreen : public QObject {
    Q_OBJECT
private slots:
    void windowOnScreenEveryControlReachable();
};

void tst_SmallScreen::windowOnScreenEveryControlReachable()
{
    ProgramFixture program;
    frmMain* window = program.start();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ctlR570_2* editor = window->CurrentEditor();
    QVERIFY(editor);
    // availableGeometry excludes the desktop's panels, so this is the room a window can really
    // use.
    const QRect room = window->screen()->availableGeometry();
    // Without an editor larger than the room the test would prove nothing, so it fails and says
    // how to run it.
    QVERIFY2(room.width() < editor->width() || room.height() < editor->height(),
             "the screen is not smaller than the editor: run with QT_SCALE_FACTOR=2");

    // On the screen: its title bar, menus and status bar included.
    QVERIFY2(room.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(room.width())
                            .arg(room.height())));
    // A minimum size hint within the room lets the window shrink to the screen instead of
    // overflowing it.
    QVERIFY(window->minimumSizeHint().width() <= room.width() &&
            window->minimumSizeHint().height() <= room.height());
    QVERIFY(window->menuBar()->isVisible());
    QVERIFY(window->statusBar()->isVisible());

    // Each control scrolled into view lies wholly in the scroll area's view.
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("editorScroll"));
    QVERIFY(scroll);
    QStringList hidden;
    const QList<QWidget*> controls = editor->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        // Only the three kinds of input control are checked, and those hidden relative to the
        // editor are skipped.
        if (!(qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
              qobject_cast<QPushButton*>(control)) ||
            !control->isVisibleTo(editor))
            continue;
        // Scrolled as far as its right and bottom edges need (a box's own
        // scrolling would show only its cursor).
        const QRect within(control->mapTo(scroll->widget(), QPoint(0, 0)), control->size());
        // The scroll bar values put the control's right and bottom edges at the viewport's edges.
        // For example, a control at x 1500 that is 100 wide in a 600-wide viewport gives 1600 -
        // 600 = 1000, which places it from 500 to 600. Scroll bars clamp at their maximum, so a
        // control past the reachable range stays outside the view.
        scroll->horizontalScrollBar()->setValue(within.right() + 1 - scroll->viewport()->width());
        scroll->verticalScrollBar()->setValue(within.bottom() + 1 - scroll->viewport()->height());
        // The control's position is mapped again after scrolling, which gives where it now sits in
        // the viewport.
        const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        if (!scroll->viewport()->rect().contains(shown))
            hidden << control->objectName() + QStringLiteral(" %1,%2 %3x%4 in %5x%6 max %7,%8")
                                                  .arg(shown.x())
                                                  .arg(shown.y())
                                                  .arg(shown.width())
                                                  .arg(shown.height())
                                                  .arg(scroll->viewport()->width())
                                                  .arg(scroll->viewport()->height())
                                                  .arg(scroll->horizontalScrollBar()->maximum())
                                                  .arg(scroll->verticalScrollBar()->maximum());
    }
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
}

QTEST_MAIN(tst_SmallScreen)
#include "tst_smallscreen.moc"
