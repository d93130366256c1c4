#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// One queue of the print system, as the report is sent to it: whether it takes
// a job now, and a PDF file sent to it as one job. Why a queue does not take a
// job is said in the print system's own words, the queue's name first.
class PrintQueue {
public:
    // name: as the toolkit names a printer, "queue" or "queue/instance".
    explicit PrintQueue(const QString& name);

    // Why the queue takes no job now: unknown, stopped or rejecting jobs. None
    // when it takes jobs.
    std::optional<QString> Refusal() const;

    // Sends a PDF file as one job named title, on paper media (the print
    // system's name, "A4"), monochrome, one-sided and unscaled. Why the queue
    // refused it, or none once the queue has taken it.
    std::optional<QString> Send(const QString& pdfFile, const QString& title,
                                const QString& media) const;

    // The queue's default paper, the print system's media name
    // ("iso_a4_210x297mm", "na_letter_8.5x11in"); empty when it does not say.
    QString DefaultMedia() const;

    // The queues of the print system, as "queue" or "queue/instance", and the
    // default one ("" for none).
    static QStringList Names();
    static QString DefaultName();

private:
    QString Reason(const QString& text) const;

    QString m_name;
    QByteArray m_queue;
    QByteArray m_instance;
};
