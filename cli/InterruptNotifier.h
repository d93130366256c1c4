#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the first Ctrl-C (SIGINT), SIGTERM or SIGHUP into the signal
// interrupted() on the event loop; a second one ends the process as usual.
class InterruptNotifier : public QObject {
    Q_OBJECT
public:
    explicit InterruptNotifier(QObject* parent = nullptr);
    ~InterruptNotifier() override;

signals:
    void interrupted();

private:
    static void OnSignal(int);
    void Notified();

    QSocketNotifier* m_notifier = nullptr;
};
