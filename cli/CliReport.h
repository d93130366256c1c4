#pragma once

#include "model/CertificateFacts.h"
#include "report/ReportHost.h"

#include <QPageSize>

class ReportCommandHost;

// The configuration report at the command line: the page composed as the
// window composes it, painted without a window into a PDF file, which is either
// the file asked for or the job sent to a print queue; and the print queues.
// It lives in the report commands' own library (see ReportCommandHost).
class CliReport : public ReportHost {
public:
    explicit CliReport(ReportCommandHost& host);

    // Prints the project's report as the options ask; its exit status.
    int Print(const ModuleConfiguration& project);
    // The print queues, one a line (a JSON object with --json), the default one
    // marked; its exit status.
    int Printers();
    // Writes the loop check's certificate as --certificate asks; its exit status.
    int Certificate(const CertificateFacts& facts);

    QString Text(int id) const override;
    void Log(const QString& text) override;
    QString ProgramFile(const QString& name) const override;
    QString Caption() const override;
    QString TemplateFile() const override;
    QString TitleOffset() const override;
    QString ModelName() const override;
    QString ProjectPath() const override;
    std::optional<ModuleConfiguration> Configuration() const override { return m_project; }

private:
    // The sheet painted into a PDF file on the paper; false when it could not be.
    bool Paint(const QString& pdfFile, const QPageSize& paper);
    int Failed(const QString& text);

    ReportCommandHost& m_host;
    std::optional<ModuleConfiguration> m_project;
};
