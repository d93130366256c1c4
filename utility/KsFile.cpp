/*
 * Collects file and text helpers behind a shared KsFile instance: version text, path shortening, a
 * regular-file test and an in-place list sort. ArraySort picks a comparison from the list's type
 * and runs a simple exchange sort that makes about n²/2 comparisons. The version text takes its
 * leading word from TestoLibreria, so it follows the calling thread's library language.
 */
#include "utility/KsFile.h"

#include "utility/InitDLL.h"
#include "utility/KsLibrary.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

KS_REGISTER_CLASS(KsFile)

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    // Bool and the character types count as numbers too, so true compares as 1.
    case QMetaType::Double: return true;
    default: return false;
    }
}

// Numbers compare by value and come before texts; texts compare by their characters.
bool lessThan(const QVariant& a, const QVariant& b)
{
    const bool aNumber = isNumber(a);
    const bool bNumber = isNumber(b);
    if (aNumber && bNumber)
        return a.toDouble() < b.toDouble();
    // Exactly one is a number here, so it is the smaller one.
    if (aNumber != bNumber)
        return aNumber;
    // A pair that QVariant::compare cannot order, such as a text and a date, is not less either
    // way, so neither moves past the other.
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

// For each position, every later element that is smaller is swapped into it.
template <typename List, typename Less> void exchangeSort(List& list, Less less)
{
    // Being an exchange sort, equal elements may change their relative order.
    for (qsizetype i = 0; i + 1 < list.size(); ++i)
        for (qsizetype j = i + 1; j < list.size(); ++j)
            if (less(list.at(j), list.at(i)))
                list.swapItemsAt(i, j);
}

} // namespace

QString KsFile::FormatVersion(int16_t Major, int16_t Minor, int16_t Revision) const
{
    QString text = TestoLibreria(2) + QLatin1Char(' ') + QString::number(Major) + QLatin1Char('.') +
                   QStringLiteral("%1").arg(Minor, 2, 10, QLatin1Char('0'));
    if (Revision != -1)
        text += QStringLiteral("   Rev. ") + QString::number(Revision);
    return text;
}

QString KsFile::ShortPath(const QString& sPath, int16_t iMaxLen) const
{
    if (sPath.size() <= iMaxLen)
        return sPath;
    const QChar separator = QDir::separator();
    QString head = sPath.left(3);
    QString tail = sPath.mid(3);
    // On Windows "C:\Users\me\Docs\report.txt" with a limit of 20 drops "Users\", then "me\", then
    // "Docs\", and returns "C:\...\report.txt" (17 characters).
    while (head.size() + tail.size() > iMaxLen) {
        const qsizetype next = tail.indexOf(separator);
        if (next < 0)
            break;
        tail.remove(0, next + 1);
        head = sPath.left(3) + QStringLiteral("...") + separator;
    }
    return head + tail;
}

bool KsFile::FileExists(const QString& Filename) const
{
    // An empty name is false without asking the file system.
    return !Filename.isEmpty() && QFileInfo(Filename).isFile();
}

void KsFile::ArraySort(QVariant& Arr) const
{
    if (Arr.typeId() == QMetaType::QVariantList) {
        QVariantList list = Arr.toList();
        exchangeSort(list, lessThan);
        Arr = list;
    } else if (Arr.typeId() == QMetaType::QStringList) {
        QStringList list = Arr.toStringList();
        // QString's operator< compares UTF-16 code units, so upper-case letters sort before
        // lower-case ones.
        exchangeSort(list, std::less<QString>());
        Arr = list;
    }
}

KsFile& KsFile::Default()
{
    static KsFile instance;
    return instance;
}
