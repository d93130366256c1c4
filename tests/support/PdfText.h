#pragma once

#include <QList>
#include <QMarginsF>
#include <QString>
#include <QStringList>

// The text of a PDF page as poppler's text extractor (pdftotext -bbox) sees it,
// placed in millimetres from the top-left corner of the printable area.
namespace PdfText {

struct Word {
    QString text;
    double left, top, right, bottom;
};

// A line of the page: the words that share a top edge, left to right.
struct Line {
    QList<Word> words;
    QString text() const;
    double top() const { return words.first().top; }
    double left() const { return words.first().left; }
    double right() const { return words.last().right; }
};

// The page's lines from top to bottom; margins: those of the printable area.
QList<Line> Lines(const QString& pdf, const QMarginsF& margins);

// How a page printed through the print system differs from the same page
// written as a PDF file: the lines' texts (the time of day aside) and places,
// within 0.1 mm. The printed page may sit elsewhere on its paper (other margins),
// and its fonts, converted on the way, may declare another ascent, which moves
// each line's box down by the same share of its height: the first line tells by
// how much, and every other line must agree. Empty when the pages agree.
QString Differences(const QList<Line>& printed, const QList<Line>& written);

// What pdfinfo says of a PDF file that is not one page of a size matching
// sizePattern ("595.* x 842"); empty when it is.
QString NotOnePage(const QString& pdf, const QString& sizePattern);

// Standard output of a program that ended well within 30 s, else empty.
QString Run(const QString& program, const QStringList& arguments);

} // namespace PdfText
