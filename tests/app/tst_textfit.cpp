#include "app/EventLog.h"
#include "app/frmAbout.h"
#include "app/frmDialog.h"
#include "app/frmMain.h"
#include "link/SerialPortControl.h"
#include "program/ProgramSettings.h"
#include "support/ProgramFixture.h"
#include "utility/KsLog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTreeWidget>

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
    // A list's entries: each fits the field that shows the chosen one or, where the
    // field is typed in, the drop-down list; the field's text fits the field.
    for (const QComboBox* list : window->findChildren<QComboBox*>()) {
        if (list->isHidden())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        const int field =
            list->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                .width();
        const QAbstractItemView* dropDown = list->view();
        const int itemMargin =
            2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        const int listRoom = std::max(list->width(), dropDown->minimumWidth()) -
                             2 * dropDown->frameWidth() - itemMargin;
        const auto fits = [&](const QString& text, int room) {
            const int needed = list->fontMetrics().horizontalAdvance(text) + 2;
            if (needed > room)
                cut << QStringLiteral("%1: \"%2\" needs %3, has %4")
                           .arg(list->objectName(), text)
                           .arg(needed)
                           .arg(room);
        };
        for (int i = 0; i < list->count(); ++i)
            fits(list->itemText(i), list->isEditable() ? listRoom : field);
        fits(list->currentText(), field);
    }
    // A report list's headers and the cells of its fixed-width columns but the last,
    // which scrolls.
    for (const QTreeWidget* list : window->findChildren<QTreeWidget*>()) {
        const int margin =
            2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        const QHeaderView* header = list->header();
        const QFontMetrics headerMetrics(header->font());
        const auto fits = [&](int column, const QString& text, const QFontMetrics& metrics) {
            const int needed = metrics.horizontalAdvance(text) + margin;
            if (needed > list->columnWidth(column))
                cut << QStringLiteral("%1 column %2: \"%3\" needs %4, has %5")
                           .arg(list->objectName())
                           .arg(column)
                           .arg(text)
                           .arg(needed)
                           .arg(list->columnWidth(column));
        };
        for (int column = 0; column < list->columnCount(); ++column)
            fits(column, list->headerItem()->text(column), headerMetrics);
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            for (int column = 0; column + 1 < list->columnCount(); ++column)
                fits(column, list->topLevelItem(row)->text(column), list->fontMetrics());
    }
    return cut;
}

} // namespace

// The windows have a fixed layout: every text of every language must fit it, in
// the main window with its editor, the settings, the about box and the log window.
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
    frmDialog settings(window, new SerialPortControl(nullptr, ProgramSettings::PortMap()),
                       program.texts(), program.userSettings());
    frmAbout about(window, program.texts());
    // The log window, with an entry stamped at the widest time of day.
    program.eventLog().LogText(QStringLiteral("Entry"));
    QWidget* log = nullptr;
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->objectName() == QLatin1String("frmLog"))
            log = shown;
    QVERIFY(log);
    auto* entries = log->findChild<QTreeWidget*>(QStringLiteral("lv"));
    entries->topLevelItem(0)->setText(
        0, KsLog::GeneralDate(QDateTime(QDate(2026, 12, 28), QTime(22, 58, 58))));
    // A window of the main window's: checked with it, laid out as it first opens.
    window->ShowTrend();

    QStringList cut;
    for (const QWidget* shown : {static_cast<QWidget*>(window), static_cast<QWidget*>(&settings),
                                 static_cast<QWidget*>(&about), log})
        cut << cutCaptions(shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
}

QTEST_MAIN(tst_TextFit)
#include "tst_textfit.moc"
