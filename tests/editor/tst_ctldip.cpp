/*
 * Checks the DIP-switch pictures and widgets. DipPicture draws a 16×32 black-and-white switch in
 * its ON or OFF position, and the bitmaps in the program's folder must match it pixel for pixel. A
 * ctlDIP shows one of two picture widgets for its state, and a ctlDIP_Integer row turns a bit mask
 * into switches. The mask tests go through a ctlR570_2 editor hosted by ProgramSide, where
 * ShowDipSwitches sets the row and the configuration warning and Nuovo clears both. The layout
 * test maps switch positions into the DIP frame to check their order around the dividing line.
 */
#include "editor/DipPicture.h"
#include "editor/ctlDIP.h"
#include "editor/ctlDIP_Integer.h"
#include "editor/ctlR570_2.h"
#include "support/RulesEditor.h"

#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QTest>

#include <memory>

class tst_CtlDip : public QObject {
    Q_OBJECT
private slots:
    void picture_data();
    void picture();
    void shippedPictures_data();
    void shippedPictures();
    void oneSwitch();
    void masks_data();
    void masks();
    void noSwitchesUntilTheirCountIsSet();
    void switchesAroundTheLine();
};

void tst_CtlDip::picture_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("black");
    // The margin is black and the outline white. The black lever fills rows 3 to 13 when ON and
    // rows 19 to 28 when OFF, and the other half of the switch stays white.
    QTest::newRow("margin corner") << true << QPoint(0, 0) << true;
    QTest::newRow("margin right") << false << QPoint(14, 16) << true;
    QTest::newRow("margin bottom") << false << QPoint(8, 30) << true;
    QTest::newRow("outline top edge") << true << QPoint(8, 2) << false;
    QTest::newRow("outline left edge") << false << QPoint(2, 25) << false;
    QTest::newRow("ON lever top") << true << QPoint(3, 3) << true;
    QTest::newRow("ON lever bottom") << true << QPoint(12, 13) << true;
    QTest::newRow("ON below lever") << true << QPoint(8, 14) << false;
    QTest::newRow("ON lower part") << true << QPoint(8, 25) << false;
    QTest::newRow("OFF upper part") << false << QPoint(8, 8) << false;
    QTest::newRow("OFF above lever") << false << QPoint(8, 18) << false;
    QTest::newRow("OFF lever top") << false << QPoint(3, 19) << true;
    QTest::newRow("OFF lever bottom") << false << QPoint(12, 28) << true;
    QTest::newRow("OFF outline bottom edge") << false << QPoint(8, 29) << false;
}

void tst_CtlDip::picture()
{
    QFETCH(bool, on);
    QFETCH(QPoint, pixel);
    QFETCH(bool, black);
    const QImage image = DipPicture::Make(on);
    QCOMPARE(image.size(), QSize(16, 32));
    // Checking against both black and white means a grey or coloured pixel fails either way.
    QCOMPARE(image.pixelColor(pixel) == QColor(Qt::black), black);
    QCOMPARE(image.pixelColor(pixel) == QColor(Qt::white), !black);
}

// The report prints the files of the program's folder: they must be the very
// pictures the editor shows, as 1-bit bitmaps.
void tst_CtlDip::shippedPictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("on");
    QTest::newRow("dipon.bmp") << "dipon.bmp" << true;
    QTest::newRow("dipoff.bmp") << "dipoff.bmp" << false;
}

void tst_CtlDip::shippedPictures()
{
    QFETCH(QString, file);
    QFETCH(bool, on);
    // The folder comes from a build-time macro, so the test reads the files where the build places
    // them.
    QImageReader reader(QStringLiteral(TARNIX2_BIN_DIR "/") + file);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage shipped = reader.read();
    QVERIFY2(!shipped.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(shipped.depth(), 1);
    // Both images are converted to RGB32 so the comparison is of pixel colours, not of 1-bit
    // colour tables or formats.
    QCOMPARE(shipped.convertToFormat(QImage::Format_RGB32),
             DipPicture::Make(on).convertToFormat(QImage::Format_RGB32));
}

void tst_CtlDip::oneSwitch()
{
    ctlDIP dip;
    dip.show();
    // A new switch starts OFF. Exactly one of the two pictures is visible, and both sit at the
    // origin with the widget sized to them, so a state change swaps visibility without moving
    // anything.
    QVERIFY(!dip.Stato());
    QVERIFY(dip.dipOFF->isVisible());
    QVERIFY(!dip.dipON->isVisible());
    dip.setStato(true);
    QVERIFY(dip.Stato());
    QVERIFY(dip.dipON->isVisible());
    QVERIFY(!dip.dipOFF->isVisible());
    QCOMPARE(dip.dipON->pos(), QPoint(0, 0));
    QCOMPARE(dip.dipOFF->pos(), QPoint(0, 0));
    QCOMPARE(dip.size(), dip.dipON->size());
}

void tst_CtlDip::masks_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("readBack");
    QTest::addColumn<bool>("warning");
    // Bits 0 to 11 are the twelve switches, and higher bits are dropped on read-back: 0xFFFF reads
    // 0xFFF and 0xF003 reads 0x003. Bits 0 and 1 and the SW1 bits 8 to 11 raise no warning, while
    // bit 2 or bit 7 does.
    QTest::newRow("all OFF") << 0x000 << 0x000 << false;
    QTest::newRow("SW2 7 and 8") << 0x003 << 0x003 << false;
    QTest::newRow("SW2 6") << 0x004 << 0x004 << true;
    QTest::newRow("SW2 1") << 0x080 << 0x080 << true;
    QTest::newRow("all of SW1") << 0xF00 << 0xF00 << false;
    QTest::newRow("every bit") << 0xFFFF << 0xFFF << true;
    QTest::newRow("bits beyond the switches") << 0xF003 << 0x003 << false;
}

void tst_CtlDip::masks()
{
    QFETCH(int, mask);
    QFETCH(int, readBack);
    QFETCH(bool, warning);
    ProgramSide side;
    auto editor = std::make_unique<ctlR570_2>(side.host);
    editor->show();
    // Init fills the editor before the mask is shown, as at start-up.
    editor->Init();

    editor->ShowDipSwitches(mask);

    ctlDIP_Integer* row = editor->findChild<ctlDIP_Integer*>("DipSwitches");
    QCOMPARE(row->Stato(), readBack);
    QCOMPARE(editor->findChild<QLabel*>("lblMessConfig")->isVisible(), warning);
    // The row may hold more than twelve switches, but only the first twelve are visible. A hidden
    // switch reads false because no read-back value has bits above 11.
    for (int i = 0; i < ctlDIP_Integer::SwitchCount; ++i) {
        const bool shown = i < 12;
        QCOMPARE(row->Switches[i]->isVisible(), shown);
        QCOMPARE(row->StatoDIP(int16_t(i)), bool(readBack & (1 << i)));
        if (shown)
            QCOMPARE(row->Switches[i]->dipON->isVisible(), bool(readBack & (1 << i)));
    }

    // Nuovo must clear the mask, hide the warning and put every visible switch back on its OFF
    // picture.
    editor->Nuovo();
    QCOMPARE(row->Stato(), 0);
    QVERIFY(!editor->findChild<QLabel*>("lblMessConfig")->isVisible());
    for (int i = 0; i < 12; ++i)
        QVERIFY(row->Switches[i]->dipOFF->isVisible());
}

void tst_CtlDip::noSwitchesUntilTheirCountIsSet()
{
    // A bare row shows no switches until its count is set. Until then setStato is ignored, so
    // 0xFFF reads back as 0 and switch 0 as OFF.
    ctlDIP_Integer row;
    row.show();
    QCOMPARE(row.ShownCount(), 0);
    for (ctlDIP* dip : row.Switches)
        QVERIFY(!dip->isVisible());
    row.setStato(0xFFF);
    QCOMPARE(row.Stato(), 0);
    QVERIFY(!row.StatoDIP(0));
}

// Switch 0 is rightmost; the line parts SW1 (switches 11 to 8) from SW2 (7 to 0)
// and the bank labels sit under their own switches.
void tst_CtlDip::switchesAroundTheLine()
{
    ProgramSide side;
    auto editor = std::make_unique<ctlR570_2>(side.host);
    editor->show();
    // The switch's position is mapped from the row's coordinates into the gbDIPsw frame, so
    // switches and frame children compare in one system.
    const auto left = [&](int i) {
        return editor->findChild<ctlDIP_Integer*>("DipSwitches")
            ->mapTo(editor->findChild<QGroupBox*>("gbDIPsw"),
                    editor->findChild<ctlDIP_Integer*>("DipSwitches")->Switches[i]->pos())
            .x();
    };
    const auto right = [&](int i) {
        return left(i) + editor->findChild<ctlDIP_Integer*>("DipSwitches")->Switches[i]->width();
    };
    // Each switch's right edge meets the left edge of the switch with the next lower index, so the
    // switches touch and the index rises leftwards.
    for (int i = 1; i < 12; ++i)
        QCOMPARE(right(i), left(i - 1));
    // The line's centre must fall in the gap between switch 8 (the end of SW1) and switch 7 (the
    // start of SW2).
    const int line = editor->findChild<QFrame*>("Line1")->geometry().center().x();
    QVERIFY(right(8) <= line);
    QVERIFY(line <= left(7));
    QVERIFY(editor->findChild<QLabel*>("lblSW1")->x() >= left(11) &&
            editor->findChild<QLabel*>("lblSW1")->x() < right(8));
    QVERIFY(editor->findChild<QLabel*>("lblSW2")->x() >= left(7) &&
            editor->findChild<QLabel*>("lblSW2")->x() < right(0));
    QVERIFY(editor->findChild<QFrame*>("Line1")->isVisible());
}

QTEST_MAIN(tst_CtlDip)
#include "tst_ctldip.moc"
