#pragma once

#include "cli/CliOptions.h"
#include "model/CertificateFacts.h"
#include "model/ModuleConfiguration.h"

#include <QJsonObject>
#include <QString>

class QCoreApplication;

// The report and printers commands are built into a library of their own that
// only they load: it alone links Qt GUI, the print system and the metafile
// player, which every other command would otherwise load for nothing. This is
// what the library gets from the command line that loads it, and its entries.
class ReportCommandHost {
public:
    virtual ~ReportCommandHost() = default;

    virtual const CliOptions& Options() const = 0;
    virtual QString Text(int id) const = 0;
    virtual void Log(const QString& text) = 0;
    // A file that ships next to the program (pictures, page template).
    virtual QString ProgramFile(const QString& name) const = 0;
    // One line on standard output, one on standard error, one JSON object on a
    // line of standard output.
    virtual void Out(const QString& line) = 0;
    virtual void Err(const QString& line) = 0;
    virtual void OutJson(const QJsonObject& object) = 0;
};

namespace ReportCommandLibrary {

inline const char* const FileName = "libtarnix2-cli-report.so";

// The application the report paints in: Qt GUI on a platform without a screen.
// Made before anything else of the program, as any Qt application is.
inline const char* const ApplicationEntry = "Tarnix2ReportApplication";
using Application = QCoreApplication* (*)(int& argc, char** argv);

// Runs the command of host.Options(): the report of project, or the print queues
// (project null); its exit status.
inline const char* const CommandEntry = "Tarnix2ReportCommand";
using Command = int (*)(ReportCommandHost& host, const ModuleConfiguration* project);

// Writes the loop check's certificate into host.Options().certificateFile; its
// exit status.
inline const char* const CertificateEntry = "Tarnix2CertificateCommand";
using Certificate = int (*)(ReportCommandHost& host, const CertificateFacts& facts);

} // namespace ReportCommandLibrary
