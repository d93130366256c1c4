#pragma once

#include "cli/RecordSink.h"

#include <QFile>

// The record as a CSV file: the columns on the first line, then one line a
// module, appended whole or not at all (earlier shifts' lines stay as they are),
// handed to the system before Append() returns.
class CsvRecord : public RecordSink {
public:
    explicit CsvRecord(const QString& path);

    Opening Open() override;
    bool Append(const ProductionRecord& record) override;
    QString Error() const override { return m_error; }

    // The record as a line of the file, without its end.
    static QString Line(const QStringList& fields);

private:
    bool Write(const QString& line);

    QFile m_file;
    QString m_error;
};
