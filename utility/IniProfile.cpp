#include "utility/IniProfile.h"

#include <QByteArrayView>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace IniProfile {

namespace {

constexpr const char* CodePage = "windows-1252";
constexpr char LineEnd[] = "\r\n";

enum class LineKind { Blank, Header, Key, Other };

struct Line {
    qsizetype start = 0;
    qsizetype textEnd = 0; // before "\r\n" or "\n"
    qsizetype end = 0;     // after the line end
    LineKind kind = LineKind::Other;
    QByteArrayView name; // section name or key
    QByteArrayView value;
};

Line lineAt(const QByteArray& content, qsizetype start)
{
    Line line;
    line.start = start;
    const qsizetype newline = content.indexOf('\n', start);
    line.end = newline < 0 ? content.size() : newline + 1;
    line.textEnd = newline < 0 ? content.size() : newline;
    if (line.textEnd > start && content.at(line.textEnd - 1) == '\r')
        --line.textEnd;

    const QByteArrayView text =
        QByteArrayView(content).sliced(start, line.textEnd - start).trimmed();
    if (text.isEmpty()) {
        line.kind = LineKind::Blank;
    } else if (text.front() == '[') {
        const qsizetype close = text.lastIndexOf(']');
        if (close > 0) {
            line.kind = LineKind::Header;
            line.name = text.sliced(1, close - 1).trimmed();
        }
    } else if (text.front() != ';') {
        const qsizetype equals = text.indexOf('=');
        if (equals >= 0) {
            line.kind = LineKind::Key;
            line.name = text.first(equals).trimmed();
            line.value = text.sliced(equals + 1).trimmed();
        }
    }
    return line;
}

enum class Encoding { Windows1252, Utf8 };

// The mark that makes a file's UTF-8 certain.
constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");

// A file without the mark: valid UTF-8 holding something beyond ASCII is taken as
// UTF-8 (a file edited in a UTF-8 editor), as Windows-1252 text beyond ASCII
// seldom forms valid UTF-8 sequences.
Encoding detect(QByteArrayView content)
{
    const bool ascii = std::all_of(content.begin(), content.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return Encoding::Windows1252;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(content);
    return utf8.hasError() ? Encoding::Windows1252 : Encoding::Utf8;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    // The file's own mark is taken off before; a value that starts with U+FEFF
    // keeps it, which QString::fromUtf8 would drop.
    if (encoding == Encoding::Utf8)
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)
            .decode(bytes);
    QStringDecoder decoder(CodePage);
    return decoder.decode(bytes);
}

QByteArray encode(const QString& text, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    QStringEncoder encoder(CodePage);
    return encoder.encode(text);
}

bool fitsCodePage(const QString& text)
{
    QStringEncoder encoder(CodePage);
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError();
}

// A name as it is looked up: blanks around it dropped, compared as text.
struct Name {
    Name(const QString& name, Encoding encoding)
        : text(name.trimmed()), encoding(encoding), bytes(encode(text, encoding))
    {
    }

    bool matches(QByteArrayView candidate) const
    {
        if (candidate == bytes)
            return true;
        // One byte per character in the code page: only names of the same length
        // are decoded and compared.
        if (encoding == Encoding::Windows1252 && candidate.size() != bytes.size())
            return false;
        return decode(candidate, encoding).compare(text, Qt::CaseInsensitive) == 0;
    }

    QString text;
    Encoding encoding;
    QByteArray bytes;
};

// Where the section and the key stand in the file.
struct Location {
    bool sectionFound = false;
    qsizetype sectionEnd = 0; // after the section's last non-blank line
    std::optional<Line> key;
};

Location locate(const QByteArray& content, const Name& section, const Name& key)
{
    Location location;
    for (qsizetype start = 0; start < content.size();) {
        const Line line = lineAt(content, start);
        start = line.end;
        if (line.kind == LineKind::Header) {
            if (location.sectionFound)
                break;
            location.sectionFound = section.matches(line.name);
            location.sectionEnd = line.end;
            continue;
        }
        if (!location.sectionFound || line.kind == LineKind::Blank)
            continue;
        location.sectionEnd = line.end;
        if (line.kind == LineKind::Key && key.matches(line.name)) {
            location.key = line;
            break;
        }
    }
    return location;
}

QByteArrayView withoutQuotes(QByteArrayView value)
{
    if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

std::optional<QString> readValue(const QByteArray& file, const QString& section, const QString& key)
{
    const bool marked = file.startsWith(ByteOrderMark);
    const QByteArray content = marked ? file.sliced(ByteOrderMark.size()) : file;
    const Encoding encoding = marked ? Encoding::Utf8 : detect(content);
    const Name keyName(key, encoding);
    if (keyName.text.isEmpty())
        return std::nullopt;
    const Location location = locate(content, Name(section, encoding), keyName);
    if (!location.key)
        return std::nullopt;
    const QString value = decode(withoutQuotes(location.key->value), encoding);
    // A character outside the basic plane is not cut in two.
    qsizetype length = qMin<qsizetype>(MaxReadLength, value.size());
    if (length < value.size() && value.at(length).isLowSurrogate())
        --length;
    return value.first(length);
}

bool canWrite(const QString& section, const QString& key, const QString& value)
{
    const QString name = key.trimmed();
    return !name.isEmpty() && !name.contains(u'=') && !name.startsWith(u'[') &&
           !name.startsWith(u';') && !hasLineBreak(section) && !hasLineBreak(key) &&
           !hasLineBreak(value);
}

namespace {

QByteArray withValue(const QByteArray& content, Encoding encoding, const QString& section,
                     const QString& key, const QString& value)
{
    const Name sectionName(section, encoding);
    const Name keyName(key, encoding);
    const Location location = locate(content, sectionName, keyName);
    const QByteArray encodedValue = encode(value, encoding);

    QByteArray result = content;
    if (location.key) {
        // The key keeps its own spelling; the line keeps its own line end.
        const Line& line = *location.key;
        const QByteArray pair = line.name.toByteArray() + '=' + encodedValue;
        return result.replace(line.start, line.textEnd - line.start, pair);
    }

    const qsizetype insertAt = location.sectionFound ? location.sectionEnd : content.size();
    QByteArray lines;
    if (insertAt > 0 && content.at(insertAt - 1) != '\n')
        lines += LineEnd;
    if (!location.sectionFound)
        lines += '[' + sectionName.bytes + ']' + LineEnd;
    lines += keyName.bytes + '=' + encodedValue + LineEnd;
    return result.insert(insertAt, lines);
}

} // namespace

QByteArray writeValue(const QByteArray& file, const QString& section, const QString& key,
                      const QString& value)
{
    const bool marked = file.startsWith(ByteOrderMark);
    const QByteArray original = marked ? file.sliced(ByteOrderMark.size()) : file;
    const Encoding read = marked ? Encoding::Utf8 : detect(original);
    if (read == Encoding::Windows1252 && fitsCodePage(section) && fitsCodePage(key) &&
        fitsCodePage(value)) {
        QByteArray written = withValue(original, read, section, key, value);
        // Code-page bytes that happen to form valid UTF-8 would read back as other
        // text: such a file is written in UTF-8 instead.
        if (detect(written) == Encoding::Windows1252)
            return written;
    }
    // Whatever this library writes in UTF-8 carries the mark, so it never reads
    // back as code-page text or the other way round.
    const QByteArray content = read == Encoding::Utf8 ? original : decode(original, read).toUtf8();
    return ByteOrderMark.toByteArray() + withValue(content, Encoding::Utf8, section, key, value);
}

} // namespace IniProfile
