/*
 * Appends each entry to the log file, opening it again in append mode on every call, as one dated
 * entry of the text's CRLF-separated lines, echoed first with --verbose.
 */
#include "cli/CliLog.h"

#include "cli/Console.h"
#include "utility/KsLog.h"

#include <QDateTime>
#include <QFile>

CliLog::CliLog(const QString& file, bool echo) : m_file(file), m_echo(echo) {}

void CliLog::Add(const QString& text)
{
    if (m_echo)
        Console::Err(text);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QByteArray entry =
        KsLog::FileEntry(KsLog::GeneralDate(QDateTime::currentDateTime()), lines);
    QFile file(m_file);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(entry) == entry.size() &&
        file.flush())
        return;
    // Only the first failure is said; later ones stay silent.
    if (!m_failed)
        Console::Err(m_file + QStringLiteral(": ") + file.errorString());
    m_failed = true;
}
