#pragma once

#include "model/ConfigurationComparison.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the production line keeps of one module: when and where, by whom, from
// which project file (its name and the SHA-256 of its bytes), which module (the
// serial number or label typed for it), what the module held before it was
// written (as found), how it ended, and the check after writing (as left).
struct ProductionRecord {
    QDateTime time;
    QString station; // the port as given
    QString operatorName;
    QString project;       // the project file's path
    QString projectSha256; // hexadecimal; empty when the file could not be read
    QString serial;
    QString firmware;    // empty when not read
    int dipMask = -1;    // -1: not read
    QString outcome;     // passed, differs, dip-blocked, no-answer, line-failed, rejected-reply,
                         // project-unreadable
    // How the module differed from the project before it was written.
    QList<ConfigurationComparison::Difference> asFound;
    // The same, read back after writing (as left).
    QList<ConfigurationComparison::Difference> differences;
    double seconds = 0;

    bool Passed() const { return outcome == QLatin1String("passed"); }

    // The record's columns, in order: the CSV header's names and the table's.
    static const QStringList& Columns();
    // The values in column order as the record holds them (a list joined by "; ").
    QStringList Fields() const;
    // The time as the record holds it: ISO 8601, local with its offset, so
    // records of different sites compare.
    QString TimeText() const;
    // The DIP switches as the record shows them: 0x004, empty when not read.
    static QString MaskText(int mask);
    // Differences as the record holds them: "key: project VALUE, module VALUE",
    // separated by "; ".
    static QString DifferencesText(const QList<ConfigurationComparison::Difference>& differences);
};
