#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

// A real ser2net in front of a serial device (the virtual module's pty), carrying
// its bytes unchanged over TCP on a free port of 127.0.0.1, with a configuration
// file of its own in a temporary folder. It can be stopped and started again on
// the same port. By default a new client takes the line over from the one before;
// without take-over, ser2net refuses a second client as it comes by default.
//
//     Ser2Net server(module.path());
//     QVERIFY2(server.start(), qPrintable(server.errorString()));
//     ... tarnix2-cli download --port server.address() ...
class Ser2Net {
public:
    explicit Ser2Net(const QString& device, bool takeOver = true);
    ~Ser2Net();
    Ser2Net(const Ser2Net&) = delete;
    Ser2Net& operator=(const Ser2Net&) = delete;

    // Why ser2net cannot run on this machine, else empty.
    static QString missing();

    // Starts it and waits until it listens.
    bool start();
    void stop();

    uint16_t port() const { return m_port; }
    // tcp://127.0.0.1:PORT
    QString address() const;
    QString errorString() const { return m_error; }

private:
    QString m_device;
    bool m_takeOver;
    QTemporaryDir m_folder;
    QProcess m_process;
    uint16_t m_port = 0;
    QString m_error;
};
