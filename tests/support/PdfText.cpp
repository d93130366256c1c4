/*
 * Extracts positioned words from a PDF with poppler's command-line tools and compares two pages
 * line by line. Lines() parses pdftotext's bounding-box output, converts points to millimetres
 * from the printable area's corner, groups words into lines and sorts them. Differences() matches
 * two such line lists by index, allowing one horizontal shift and one vertical share of line
 * height, both taken from the first line. Run() underlies the extraction and NotOnePage()'s
 * pdfinfo check.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace PdfText {

namespace {

// 72 points per inch over 25.4 mm per inch, so 1 mm is about 2.835 points.
constexpr double PointsPerMm = 72 / 25.4;

} // namespace

QString Line::text() const
{
    QStringList texts;
    for (const Word& w : words)
        texts << w.text;
    return texts.join(QLatin1Char(' '));
}

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout or a nonzero exit gives an empty string, in which Lines() then finds no words.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString NotOnePage(const QString& pdf, const QString& sizePattern)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    // Matches only when "Pages: 1" is followed, any number of lines later, by a page size that
    // begins with the pattern.
    const QRegularExpression onePage(QStringLiteral("Pages:\\s+1\\n(.*\\n)*Page size:\\s+") +
                                     sizePattern);
    return info.contains(onePage) ? QString() : pdf + QStringLiteral(":\n") + info;
}

QList<Line> Lines(const QString& pdf, const QMarginsF& margins)
{
    const QString html =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Line> lines;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        // The PDF's text may join letters into ligatures ("ff" in a folder name).
        Word w{match.captured(5)
                   .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                   .normalized(QString::NormalizationForm_KC),
               match.captured(1).toDouble() / PointsPerMm - margins.left(),
               match.captured(2).toDouble() / PointsPerMm - margins.top(),
               match.captured(3).toDouble() / PointsPerMm - margins.left(),
               match.captured(4).toDouble() / PointsPerMm - margins.top()};
        // A word joins the first line whose top lies within 0.3 mm of its own. While grouping, a
        // line's top stays that of the word that opened it, so later words cannot make it drift.
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [&](const Line& l) { return std::abs(l.top() - w.top) < 0.3; });
        if (line == lines.end())
            lines.append(Line{{w}});
        else
            line->words.append(w);
    }
    // Words are sorted left to right only after grouping, because their extraction order need not
    // follow the page.
    for (Line& line : lines)
        std::sort(line.words.begin(), line.words.end(),
                  [](const Word& a, const Word& b) { return a.left < b.left; });
    std::sort(lines.begin(), lines.end(),
              [](const Line& a, const Line& b) { return a.top() < b.top(); });
    return lines;
}

QString Differences(const QList<Line>& printed, const QList<Line>& written)
{
    if (printed.size() != written.size() || written.isEmpty()) {
        // Both pages' lines, so that a failure shows which line came or went.
        const auto texts = [](const QList<Line>& lines) {
            QStringList list;
            for (const Line& line : lines)
                list << line.text();
            return list.join(QStringLiteral(" | "));
        };
        return QStringLiteral("%1 lines printed, %2 written; printed: %3; written: %4")
            .arg(printed.size())
            .arg(written.size())
            .arg(texts(printed), texts(written));
    }
    // A line's height comes from its first word's box.
    auto height = [](const Line& line) { return line.words.first().bottom - line.top(); };
    const double dx = printed.first().left() - written.first().left();
    // For example, written top 20.0 mm, printed top 20.6 mm and written height 3.0 mm give a share
    // of 0.2. Each later line is then expected 0.2 of its own height lower.
    const double share = (printed.first().top() - written.first().top()) / height(written.first());
    // Pairs lines by index, both lists being sorted top to bottom.
    for (qsizetype i = 0; i < written.size(); ++i) {
        const Line& p = printed.at(i);
        const Line& w = written.at(i);
        // The time of day may have moved on between the two.
        const bool sameText = w.text().startsWith(QStringLiteral("Date/Time:"))
                                  ? p.words.first().text == w.words.first().text
                                  : p.text() == w.text();
        const double top = w.top() + share * height(w);
        // Each edge must agree within 0.1 mm after the shift dx is taken off the printed left and
        // right edges.
        if (!sameText || std::abs(p.top() - top) > 0.1 ||
            std::abs(p.left() - dx - w.left()) > 0.1 || std::abs(p.right() - dx - w.right()) > 0.1)
            return QStringLiteral("'%1' at %2, %3 - %4 mm printed as '%5' at %6, %7 - %8 mm")
                .arg(w.text())
                .arg(top)
                .arg(w.left() + dx)
                .arg(w.right() + dx)
                .arg(p.text())
                .arg(p.top())
                .arg(p.left())
                .arg(p.right());
    }
    return QString();
}

} // namespace PdfText
