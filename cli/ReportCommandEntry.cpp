// The entries of the report commands' library (see ReportCommandHost).
#include "cli/CliReport.h"
#include "cli/ReportCommandHost.h"

#include <QGuiApplication>

extern "C" Q_DECL_EXPORT QCoreApplication* Tarnix2ReportApplication(int& argc, char** argv)
{
    // The report paints with fonts, which need the GUI module, on a platform
    // without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
}

extern "C" Q_DECL_EXPORT int Tarnix2ReportCommand(ReportCommandHost& host,
                                                  const ModuleConfiguration* project)
{
    CliReport report(host);
    return project ? report.Print(*project) : report.Printers();
}

extern "C" Q_DECL_EXPORT int Tarnix2CertificateCommand(ReportCommandHost& host,
                                                       const CertificateFacts& facts)
{
    return CliReport(host).Certificate(facts);
}
