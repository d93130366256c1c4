#pragma once

#include "cli/RecordTarget.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The command line of tarnix2-cli: one command and its options.
struct CliOptions {
    enum class Command {
        Download,
        Upload,
        Monitor,
        Report,
        Show,
        Printers,
        Verify,
        Batch,
        Ports,
        Transfer,
        Diff,
        LoopCheck
    };

    Command command = Command::Show;
    // The serial port: a port number of the settings, or a device path or network
    // address (then devicePath is set and portNumber is the number it is given).
    int16_t portNumber = 0;
    QString devicePath;
    // The project file read (upload, report, show) or written (download).
    QString projectFile;
    // Diff: the project set against projectFile.
    QString otherProjectFile;
    std::optional<QString> description;
    bool yes = false;
    // Upload: the configuration read back and compared after the apply command.
    bool verify = false;
    // Batch: one station for each --port: the port as given, the number it
    // works on, and the device or address that number stands for (empty: the
    // settings' device of the number).
    struct Station {
        QString port;
        int16_t number = 0;
        QString devicePath;
    };
    QList<Station> stations;
    // Batch: where each module's record goes.
    RecordTarget record;
    // Batch: who works the line (empty: the login name).
    QString operatorName;
    // Loopcheck: the certificate's PDF file; empty: none.
    QString certificateFile;
    // Batch: each module's serial number or label asked for on the terminal.
    bool serialPrompt = false;
    // Monitor: lines before the test mode stops; 0 until Ctrl-C.
    int count = 0;
    std::optional<double> manualOutput;
    // Monitor: the readings also recorded as CSV in this file, "-" for standard
    // output (instead of the lines); empty for none.
    QString csvFile;
    QString pdfFile;
    // Report: the print queue to print on instead of a PDF file ("" the default queue).
    std::optional<QString> printer;
    std::optional<int16_t> language;
    bool verbose = false;
    // Device commands: replies end as soon as they are complete.
    bool fast = false;
    // Ports: ask each port whether a module answers.
    bool probe = false;
    // Transfer: the inputs to give the output of, in the input unit; none: the
    // scale start, the scale end and points between them.
    QList<double> inputs;
    // Loop check: the points as given (LoopPoints), the hold of each in
    // milliseconds or the operator's answer asked, the tolerance, the relay step.
    QString points;
    int holdMs = 2000;
    bool confirm = false;
    std::optional<double> tolerance;
    bool relay = false;
    // One JSON object a line on standard output instead of the text lines, and
    // nothing else there.
    bool json = false;

    // What parsing the arguments (the program's name first) came to.
    struct Parsed;
    static Parsed Parse(const QStringList& arguments);

    // The general usage text.
    static QString Usage();

private:
    // The arguments with the command right after the program's name.
    static Parsed ParseInOrder(const QStringList& arguments);
};

struct CliOptions::Parsed {
    enum class Outcome { Run, Help, Error };
    Outcome outcome = Outcome::Error;
    CliOptions options;
    // Help: the text asked for. Error: what is wrong.
    QString text;
};
