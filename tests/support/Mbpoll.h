#pragma once

// mbpoll, an independent Modbus master, run once per call on a module's port as
// a technician would run it: RTU at 9600 8N1, slave 1, registers numbered from 0.

#include <QMap>
#include <QString>
#include <QStringList>

class Mbpoll {
public:
    // Where mbpoll is installed; empty when it is not (tools/deps.sh installs it).
    static QString program();

    // Its output and exit code (-1: it did not end by itself within 10 s).
    struct Run {
        QString output;
        int exitCode = -1;
    };
    static Run run(const QString& port, const QStringList& options,
                   const QStringList& values = {});

    // Count registers from first, by register as signed 16-bit words; empty when
    // mbpoll failed.
    static QMap<int, int> read(const QString& port, int first, int count);
    // Whether the module took the value into the register (function 6).
    static bool write(const QString& port, int reg, int value);
};
