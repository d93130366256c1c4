#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a module's commissioning certificate shows, as texts: the module, the
// project it was set up with, how it was found and left, the loop check's
// steps, the operator and the date. The window and the command line fill it
// from the same check as its record; the report layer lays it out.
struct CertificateFacts {
    QString model;
    QString firmware;
    QString serial; // empty: none given
    int dipSwitches = 0;
    QString projectFile; // empty: no project
    QString projectSha256;
    // The differences between module and project found before anything was
    // written, one a line; empty: none.
    QStringList asFound;
    // The same after the configuration was written; none: it was not.
    std::optional<QStringList> asLeft;
    // The loop check's table: a row a step, its cells in the columns' order
    // (point, value set, read back, reading, result).
    QList<QStringList> steps;
    QString operatorName;
    QDateTime when;
};
