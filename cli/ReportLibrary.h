#pragma once

#include "cli/ReportCommandHost.h"

#include <memory>

class CliContext;

// The report commands' library as the command line loads it (from the folder
// of the program's own library), given the program's texts, log, files and
// standard output and error.
class ReportLibrary : public ReportCommandHost {
public:
    explicit ReportLibrary(CliContext& context);

    // The report command's application; none when the library cannot be loaded
    // (Run then says why).
    static std::unique_ptr<QCoreApplication> Application(int& argc, char** argv);
    // The report of project, or the print queues (project null); its exit
    // status. A library that cannot be loaded is said as a failed report or
    // printer setup, with the loader's reason.
    int Run(const ModuleConfiguration* project);
    // The loop check's certificate written as the options ask; its exit status.
    int Certificate(const CertificateFacts& facts);

    const CliOptions& Options() const override;
    QString Text(int id) const override;
    void Log(const QString& text) override;
    QString ProgramFile(const QString& name) const override;
    void Out(const QString& line) override;
    void Err(const QString& line) override;
    void OutJson(const QJsonObject& object) override;

private:
    CliContext& m_context;
};
