/*
 * Adjusts a QTreeWidget's header font, header clickability, column widths and visible-row count
 * through a shared instance. Each member first casts the widget with qobject_cast and returns at
 * once for anything else.
 */
#include "utility/KsLV.h"

#include "utility/KsLibrary.h"

#include <QHeaderView>
#include <QTreeWidget>

KS_REGISTER_CLASS(KsLV)

namespace {
QTreeWidget* asList(QWidget* lv)
{
    return qobject_cast<QTreeWidget*>(lv);
}
} // namespace

void KsLV::SetHeaderFontStyle(QWidget* lv, bool Bold, bool Italic, bool Underline, bool StrikeOut)
{
    QTreeWidget* list = asList(lv);
    if (!list)
        return;
    QHeaderView* header = list->header();
    QFont font = header->font();
    font.setWeight(Bold ? QFont::Bold : QFont::Normal);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    header->setFont(font);
    header->viewport()->update();
}

void KsLV::FlatHeaders(QWidget* lv)
{
    QTreeWidget* list = asList(lv);
    if (!list)
        return;
    QHeaderView* header = list->header();
    // The clickable state is toggled, not set, so a second call restores the first look.
    header->setSectionsClickable(!header->sectionsClickable());
    list->update();
}

int32_t KsLV::RigheVisibili(QWidget* lv) const
{
    QTreeWidget* list = asList(lv);
    if (!list)
        return 0;
    int rowHeight = 0;
    // The height of the first row is used when there is one; an empty list falls back to the font
    // height, so the divisor is never zero.
    if (list->topLevelItemCount() > 0)
        rowHeight = list->visualItemRect(list->topLevelItem(0)).height();
    if (rowHeight <= 0)
        rowHeight = list->fontMetrics().height();
    // Integer division counts only whole rows: a 200-pixel viewport with 18-pixel rows gives 11.
    return list->viewport()->height() / rowHeight;
}

void KsLV::SetColumnWidth(QWidget* lv, int32_t lWidth, int32_t lCol)
{
    QTreeWidget* list = asList(lv);
    if (!list || lCol < 0 || lCol >= list->columnCount())
        return;
    if (lWidth >= 0)
        list->setColumnWidth(lCol, lWidth);
    else if (lWidth == SizeToContents)
        list->setColumnWidth(lCol, static_cast<QAbstractItemView*>(list)->sizeHintForColumn(lCol));
    else if (lWidth == SizeToContentsAndHeader)
        list->resizeColumnToContents(lCol);
}

KsLV& KsLV::Default()
{
    static KsLV instance;
    return instance;
}
