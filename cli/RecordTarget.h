#pragma once

#include <QString>

#include <optional>

// Where batch keeps its record, as --record names it: a CSV file, an SQLite
// database (sqlite:FILE) or a PostgreSQL database
// (postgresql://USER@HOST[:PORT]/DB). A password is never part of it: the
// database's own client finds it (PGPASSWORD, ~/.pgpass) or needs none.
struct RecordTarget {
    enum class Kind { Csv, Sqlite, Postgresql };

    Kind kind = Kind::Csv;
    QString path; // Csv, Sqlite: the file, absolute
    QString user; // Postgresql
    QString host;
    int port = 5432;
    QString database;

    // The target --record names, or why it names none.
    struct Parsed;
    static Parsed Parse(const QString& text);

    // How messages name it.
    QString Name() const;
    // The CSV file a row goes to when the database does not take it: beside an
    // SQLite file, in the working folder for a server's database; none for a
    // CSV record.
    QString FallbackFile() const;
};

struct RecordTarget::Parsed {
    std::optional<RecordTarget> target;
    QString error;
};
