/*
 * Loads the report commands' library only when a report, a printer list or a certificate is asked
 * for, resolving each entry by name. It passes itself to the library as the host, so the library
 * reaches the program's texts, log and console through this object. An entry that cannot be
 * resolved becomes one error line on standard error and in the log, with the loader's reason, and
 * the file-error exit status.
 */
#include "cli/ReportLibrary.h"

#include "cli/CliContext.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "cli/JsonLine.h"
#include "program/AppPaths.h"
#include "utility/OnDemandLibrary.h"

#include <QCoreApplication>

namespace {

// Texts of the string table.
constexpr int PrinterSetupFailedText = 64;
constexpr int ReportFailedText = 70;
constexpr int CertificateFailedText = 4446;

// Resolves one exported symbol and casts it to the entry's function type, so the library's entries
// must have exactly the signatures declared for them. Callers treat a null result as a failed
// load, with the reason in error when asked for.
template <typename Entry> Entry entry(const char* name, QString* error = nullptr)
{
    return reinterpret_cast<Entry>(
        OnDemandLibrary::Resolve(QString::fromLatin1(ReportCommandLibrary::FileName), name, error));
}

} // namespace

ReportLibrary::ReportLibrary(CliContext& context) : m_context(context) {}

std::unique_ptr<QCoreApplication> ReportLibrary::Application(int& argc, char** argv)
{
    const auto application =
        entry<ReportCommandLibrary::Application>(ReportCommandLibrary::ApplicationEntry);
    // With no entry, no application is made here. main then makes a plain QCoreApplication, and
    // Run reports the failure later.
    return std::unique_ptr<QCoreApplication>(application ? application(argc, argv) : nullptr);
}

int ReportLibrary::Run(const ModuleConfiguration* project)
{
    QString reason;
    const auto command =
        entry<ReportCommandLibrary::Command>(ReportCommandLibrary::CommandEntry, &reason);
    if (!command) {
        // The message names what failed: the report when a project is given, the printer setup
        // when only the print queues were asked for.
        const QString text = Text(project ? ReportFailedText : PrinterSetupFailedText) +
                             QStringLiteral(" - ") + reason;
        Err(text);
        Log(text);
        return ExitFileError;
    }
    // The library gets this object as its host for the length of the call.
    return command(*this, project);
}

int ReportLibrary::Certificate(const CertificateFacts& facts)
{
    QString reason;
    const auto command =
        entry<ReportCommandLibrary::Certificate>(ReportCommandLibrary::CertificateEntry, &reason);
    if (!command) {
        const QString text = Text(CertificateFailedText)
                                 .arg(m_context.Options().certificateFile, reason);
        Err(text);
        Log(text);
        return ExitFileError;
    }
    return command(*this, facts);
}

const CliOptions& ReportLibrary::Options() const
{
    return m_context.Options();
}

QString ReportLibrary::Text(int id) const
{
    return m_context.Text(id);
}

void ReportLibrary::Log(const QString& text)
{
    m_context.Log(text);
}

QString ReportLibrary::ProgramFile(const QString& name) const
{
    return AppPaths::ProgramFile(name);
}

void ReportLibrary::Out(const QString& line)
{
    Console::Out(line);
}

void ReportLibrary::Err(const QString& line)
{
    Console::Err(line);
}

void ReportLibrary::OutJson(const QJsonObject& object)
{
    JsonLine::Out(object);
}
