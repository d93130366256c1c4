#include "utility/IniProfile.h"

#include <QByteArrayView>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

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

// A name as it is looked up: in the code page, blanks around it dropped.
struct Name {
    explicit Name(const QString& text) : bytes(encode(text).trimmed()), decoded(decode(bytes)) {}

    // One byte per character, so a different length never matches: only names of
    // the same length are decoded and compared.
    bool matches(QByteArrayView candidate) const
    {
        return candidate.size() == bytes.size() &&
               decode(candidate).compare(decoded, Qt::CaseInsensitive) == 0;
    }

    QByteArray bytes;
    QString decoded;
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

std::optional<QString> readValue(const QByteArray& content, const QString& section,
                                 const QString& key)
{
    const Name keyName(key);
    if (keyName.bytes.isEmpty())
        return std::nullopt;
    const Location location = locate(content, Name(section), keyName);
    if (!location.key)
        return std::nullopt;
    const QByteArrayView value = withoutQuotes(location.key->value);
    return decode(value.first(qMin<qsizetype>(MaxReadLength, value.size())));
}

bool canWrite(const QString& section, const QString& key, const QString& value)
{
    const QString name = key.trimmed();
    return !name.isEmpty() && !name.contains(u'=') && !name.startsWith(u'[') &&
           !name.startsWith(u';') && !hasLineBreak(section) && !hasLineBreak(key) &&
           !hasLineBreak(value);
}

QByteArray writeValue(const QByteArray& content, const QString& section, const QString& key,
                      const QString& value)
{
    const Name sectionName(section);
    const Name keyName(key);
    const Location location = locate(content, sectionName, keyName);
    const QByteArray encodedValue = encode(value);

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

QByteArray encode(const QString& text)
{
    QStringEncoder encoder(CodePage);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;

    // Again one character at a time, so that only what the code page lacks turns into "?".
    bytes.clear();
    for (const uint ucs4 : text.toUcs4()) {
        const char32_t codePoint = ucs4;
        QStringEncoder single(CodePage);
        const QByteArray encoded = single.encode(QString::fromUcs4(&codePoint, 1));
        bytes += single.hasError() ? QByteArray("?") : encoded;
    }
    return bytes;
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder(CodePage);
    return decoder.decode(bytes);
}

} // namespace IniProfile
