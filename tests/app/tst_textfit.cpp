#include "app/frmAbout.h"
#include "app/frmDialog.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "link/SerialPortControl.h"
#include "support/ProgramFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// The room a caption needs beside its text in the running style; a trailing blank
// shows nothing, and a button's minimum width is no need of its text.
int neededWidth(const QWidget* widget, const QString& text)
{
    const QFontMetrics metrics(widget->font());
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    const int textWidth = metrics.horizontalAdvance(shown);
    if (const auto* check = qobject_cast<const QCheckBox*>(widget))
        return check->sizeHint().width();
    if (qobject_cast<const QPushButton*>(widget))
        return textWidth +
               2 * widget->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget);
    if (qobject_cast<const QGroupBox*>(widget))
        return textWidth + 2 * metrics.averageCharWidth();
    return textWidth;
}

// Every caption of the window and of the windows inside it that is cut by its
// fixed geometry, as "name: text".
QStringList cutCaptions(const QWidget* window)
{
    QStringList cut;
    const auto check = [&](const QWidget* widget, const QString& text) {
        if (!text.isEmpty() && neededWidth(widget, text) > widget->width())
            cut << QStringLiteral("%1: \"%2\" needs %3, has %4")
                       .arg(widget->objectName(), text)
                       .arg(neededWidth(widget, text))
                       .arg(widget->width());
    };
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (!label->wordWrap() && label->pixmap().isNull() && !label->objectName().isEmpty())
            check(label, label->text());
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!button->objectName().isEmpty())
            check(button, button->text());
    for (const QGroupBox* box : window->findChildren<QGroupBox*>())
        check(box, box->title());
    return cut;
}

} // namespace

// The windows have a fixed layout: every text of every language must fit it.
class tst_TextFit : public QObject {
    Q_OBJECT

private slots:
    void captionsFit_data();
    void captionsFit();
};

void tst_TextFit::captionsFit_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("Italian") << QByteArray("0");
    QTest::newRow("English") << QByteArray("1");
    QTest::newRow("German") << QByteArray("2");
    QTest::newRow("French") << QByteArray("3");
}

void tst_TextFit::captionsFit()
{
    QFETCH(QByteArray, language);
    ProgramFixture program;
    program.writeSettings("[SETTINGS]\r\nLanguage=" + language + "\r\n");
    frmMain* window = program.start();
    frmDialog settings(window, new SerialPortControl(nullptr, SettingsPortMap()));
    frmAbout about(window);
    // A window of the main window's: checked with it, laid out as it first opens.
    window->ShowTrend();

    QStringList cut;
    for (const QWidget* shown : {static_cast<QWidget*>(window), static_cast<QWidget*>(&settings),
                                 static_cast<QWidget*>(&about)})
        cut << cutCaptions(shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
}

QTEST_MAIN(tst_TextFit)
#include "tst_textfit.moc"
