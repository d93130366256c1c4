#pragma once

#include <QString>
#include <QStringList>

// The tests' own print system (tests/report/print_system.sh, which CTest starts
// before the tests that print and stops after them): a private cupsd whose cups-pdf
// queues write each job as a PDF file into a folder of their own.
namespace PrintSystem {

// The default queue (A4) and a queue on US Letter.
inline const QString DefaultQueue = QStringLiteral("Tarnix2-PDF");
inline const QString LetterQueue = QStringLiteral("Tarnix2-Letter");

// Makes the print system this process's and its children's; why it cannot,
// empty when it can.
QString Use();

// Runs one of the print system's commands (lpadmin, cupsdisable, cupsaccept...)
// on it; its standard error when it failed, else empty.
QString Command(const QString& program, const QStringList& arguments);
// A queue of the test's own, as the default one: a test may stop or close it.
QString AddQueue(const QString& name);
QString RemoveQueue(const QString& name);

// Waits up to 60 s until queue has no job left to print; false when it still has one.
bool WaitUntilIdle(const QString& queue);
// Jobs the queue still has to print.
int PendingJobs(const QString& queue);
// Names of the jobs the queue has printed.
QStringList PrintedJobs(const QString& queue);

// The PDF files the queues have written so far whose name begins with prefix.
QStringList Printed(const QString& prefix);

} // namespace PrintSystem
