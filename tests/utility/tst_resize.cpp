/*
 * Tests Resize. ReInitialise records the geometry of a window's controls, and ResizeControls
 * scales them by the ratio of the window's current size to its recorded size. A control's Tag
 * property may start with '@' and list which of left, top, width and height get scaled; TagParts
 * parses that list. Scaling always starts from the recorded layout. Nothing happens without a
 * window, without a recording or while the window is minimised.
 */
#include "utility/Resize.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

// A 200 x 100 window: a button, a label scaled in place only, a group box with
// a box inside.
struct SmallForm {
    QWidget form;
    // Members are built in declaration order, so form exists before the controls parented to it,
    // and form deletes them when SmallForm goes away.
    QPushButton* button = new QPushButton("OK", &form);
    QLabel* label = new QLabel("Ingresso", &form);
    QGroupBox* group = new QGroupBox("Uscita", &form);
    // The box is placed in the group's coordinates and is scaled relative to the group with the
    // same ratios.
    QLineEdit* box = new QLineEdit(group);

    SmallForm()
    {
        form.resize(200, 100);
        button->setGeometry(10, 20, 50, 30);
        label->setGeometry(5, 3, 40, 20);
        // Only the label's left and top are scaled.
        label->setProperty("Tag", "@l,t");
        group->setGeometry(20, 50, 100, 40);
        box->setGeometry(5, 15, 60, 20);
    }
};

} // namespace

class tst_Resize : public QObject {
    Q_OBJECT
private slots:
    void tagParts_data();
    void tagParts();
    void scalesRecordedLayout();
    void nothingToScale();
    void sourceFormTakesWindowsOnly();
    void sizeFormToScreen();
};

void tst_Resize::tagParts_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("parts");
    const int all = Resize::ScaleLeft | Resize::ScaleTop | Resize::ScaleWidth | Resize::ScaleHeight;
    // Without a leading '@' the tag is not a scaling list and every part is scaled. "@" alone
    // scales nothing, and the listed letters are comma-separated and case-insensitive.
    QTest::newRow("empty") << "" << all;
    QTest::newRow("all listed") << "@L,T,W,H" << all;
    QTest::newRow("lower case") << "@l,t" << int(Resize::ScaleLeft | Resize::ScaleTop);
    QTest::newRow("width only") << "@W" << int(Resize::ScaleWidth);
    QTest::newRow("height and left") << "@H,L" << int(Resize::ScaleHeight | Resize::ScaleLeft);
    QTest::newRow("nothing listed") << "@" << 0;
    QTest::newRow("other tag") << "pulsante" << all;
    QTest::newRow("at sign later") << "x@W" << all;
}

void tst_Resize::tagParts()
{
    QFETCH(QString, tag);
    QFETCH(int, parts);
    QCOMPARE(int(Resize::TagParts(tag)), parts);
}

void tst_Resize::scalesRecordedLayout()
{
    SmallForm f;
    f.form.show();
    Resize resize;
    resize.setSourceForm(&f.form);
    QCOMPARE(resize.SourceForm(), &f.form);
    resize.ReInitialise();
    // The ratios are 300/200 = 1.5 and 300/100 = 3, so the button (10,20,50,30) becomes
    // (15,60,75,90).
    f.form.resize(300, 300); // 1.5 wide, 3 high
    resize.ResizeControls();
    QCOMPARE(f.button->geometry(), QRect(15, 60, 75, 90));
    // Left 5 * 1.5 = 7.5 rounds to 8, the size stays.
    QCOMPARE(f.label->geometry(), QRect(8, 9, 40, 20));
    QCOMPARE(f.group->geometry(), QRect(30, 150, 150, 120));
    // For the box inside the group, left 5 * 1.5 = 7.5 rounds to 8, top 15 * 3 = 45, and the size
    // becomes 60 * 1.5 = 90 by 20 * 3 = 60.
    QCOMPARE(f.box->geometry(), QRect(8, 45, 90, 60));

    // Always from the recorded layout, not from the last scaled one.
    f.form.resize(200, 100);
    resize.ResizeControls();
    QCOMPARE(f.button->geometry(), QRect(10, 20, 50, 30));
    QCOMPARE(f.box->geometry(), QRect(5, 15, 60, 20));
}

void tst_Resize::nothingToScale()
{
    SmallForm f;
    f.form.show();
    Resize resize;
    // Three cases do nothing: no window, a window never recorded, and a minimised window.
    resize.ResizeControls(); // no window
    resize.setSourceForm(&f.form);
    f.form.resize(400, 200);
    resize.ResizeControls(); // nothing recorded yet
    QCOMPARE(f.button->geometry(), QRect(10, 20, 50, 30));

    f.form.resize(200, 100);
    resize.ReInitialise();
    f.form.showMinimized();
    f.form.resize(400, 200);
    resize.ResizeControls();
    QCOMPARE(f.button->geometry(), QRect(10, 20, 50, 30));

    QWidget empty;
    empty.resize(100, 100);
    Resize emptyResize;
    emptyResize.setSourceForm(&empty);
    emptyResize.ReInitialise();
    empty.resize(300, 300);
    // A window without controls scales nothing, and its own size is left as set.
    emptyResize.ResizeControls();
    QCOMPARE(empty.size(), QSize(300, 300));
}

void tst_Resize::sourceFormTakesWindowsOnly()
{
    SmallForm f;
    Resize resize;
    resize.setSourceForm(f.group);
    // A child widget is refused as source form, which leaves SourceForm null.
    QCOMPARE(resize.SourceForm(), nullptr);
    resize.setSourceForm(&f.form);
    resize.ReInitialise();

    // A new window forgets the layout of the old one.
    SmallForm other;
    // Switching windows drops the recording, so ResizeControls does nothing until ReInitialise,
    // and neither window's button moves.
    resize.setSourceForm(&other.form);
    other.form.resize(400, 200);
    resize.ResizeControls();
    QCOMPARE(other.button->geometry(), QRect(10, 20, 50, 30));
    QCOMPARE(f.button->geometry(), QRect(10, 20, 50, 30));
}

void tst_Resize::sizeFormToScreen()
{
    SmallForm f;
    f.form.show();
    Resize resize;
    resize.setSourceForm(&f.form);
    // 50 sizes the frame to half the screen in each direction and centres it. The controls are
    // then scaled from the 200 x 100 layout without a separate ReInitialise.
    resize.SizeFormToScreen(50);
    const QRect screen = f.form.screen()->geometry();
    const QRect outer = f.form.frameGeometry();
    QCOMPARE(outer.size(), screen.size() / 2);
    QCOMPARE(outer.center(), screen.center());
    // The ratios are computed from the resulting client size, not from the frame size.
    const double ratioX = f.form.width() / 200.0;
    const double ratioY = f.form.height() / 100.0;
    QCOMPARE(f.button->geometry(), QRect(qRound(10 * ratioX), qRound(20 * ratioY),
                                         qRound(50 * ratioX), qRound(30 * ratioY)));
}

QTEST_MAIN(tst_Resize)
#include "tst_resize.moc"
