#pragma once

#include "cli/RecordSink.h"

#include <QMutex>

// The record as a table of an SQLite or PostgreSQL database, through Qt SQL:
// created with the record's columns when missing, one row committed a module.
// Rows of several processes, on one PC or several, go into the one table side by
// side: each is a transaction of its own.
class SqlRecord : public RecordSink {
public:
    explicit SqlRecord(const RecordTarget& target);
    ~SqlRecord() override;
    SqlRecord(const SqlRecord&) = delete;
    SqlRecord& operator=(const SqlRecord&) = delete;

    Opening Open() override;
    bool Append(const ProductionRecord& record) override;
    QString Error() const override { return m_error; }
    // Shuts the server's connection down, so the call waiting on it fails.
    void Interrupt() override;

    // The table's name.
    static const QString Table;

private:
    bool CreateTable();

    RecordTarget m_target;
    QString m_connection;
    QString m_error;
    // The server connection's socket while open, for Interrupt(); -1 for none.
    QMutex m_socketLock;
    int m_socket = -1;
};
