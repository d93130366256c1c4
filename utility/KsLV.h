#pragma once

#include "utility/KsExport.h"

#include <QObject>

#include <cstdint>

class QWidget;

// Adjusts the column headers and columns of a report-style list (a QTreeWidget).
// Every member does nothing when lv is not such a list.
class KSUTILITY_EXPORT KsLV : public QObject {
    Q_OBJECT
public:
    // Special widths for SetColumnWidth: the widest cell, or the widest of the
    // cells and the header text.
    static constexpr int32_t SizeToContents = -1;
    static constexpr int32_t SizeToContentsAndHeader = -2;

    KsLV() = default;

    // Gives the header a copy of its font with the attributes passed (weight
    // bold or normal).
    void SetHeaderFontStyle(QWidget* lv, bool Bold = true, bool Italic = false,
                            bool Underline = false, bool StrikeOut = false);
    // Switches the header between push-button sections (clickable) and flat ones.
    void FlatHeaders(QWidget* lv);
    // Rows that fit whole in the visible area of the list; 0 when lv is not a list.
    int32_t RigheVisibili(QWidget* lv) const;
    // Width in pixels, or SizeToContents / SizeToContentsAndHeader.
    void SetColumnWidth(QWidget* lv, int32_t lWidth, int32_t lCol = 0);

    static KsLV& Default();
};
