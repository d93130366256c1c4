// An INI file's bytes: keys read from it, and a key written into it that must
// read back as written.

#include "utility/IniProfile.h"

#include <QRegularExpression>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

QString text(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Names as the program writes them: letters, digits and a few marks.
bool plainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

// A value that reads back unchanged: no blanks around it, no enclosing quotes,
// not beyond the longest read.
bool plainValue(const QString& value)
{
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                        value.back() == value.front();
    return value.trimmed() == value && !quoted && value.size() <= IniProfile::MaxReadLength;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString section = text(input.ConsumeRandomLengthString(16));
    const QString key = text(input.ConsumeRandomLengthString(16));
    const QString value = text(input.ConsumeRandomLengthString(300));
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray content(rest.data(), qsizetype(rest.size()));

    (void)IniProfile::readValue(content, section, key);
    (void)IniProfile::readValue(content, QStringLiteral("SETTINGS"), QStringLiteral("Language"));
    if (!IniProfile::canWrite(section, key, value))
        return 0;
    const QByteArray written = IniProfile::writeValue(content, section, key, value);
    if (plainName(section) && plainName(key) && plainValue(value) &&
        IniProfile::readValue(written, section, key) != value)
        std::abort();
    return 0;
}
