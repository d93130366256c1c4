#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The TCP connection under a NetworkLine. Qt Network, and what it loads (Kerberos,
// the proxy library), is in a library of its own, libtarnix2-network.so beside
// the program's library, loaded when a network line is first opened: a program
// that never opens one does not load it.
class NetworkSocket {
public:
    enum class Failure { None, HostNotFound, Refused, NoAnswer, Other };

    virtual ~NetworkSocket() = default;

    // Connects with no delay for small writes, waiting up to timeout ms; how it
    // failed, with the system's reason.
    virtual Failure Connect(const QString& host, quint16 port, int timeout, QString* reason) = 0;
    virtual void Abort() = 0;
    // Written and flushed.
    virtual void Write(const QByteArray& bytes) = 0;
    virtual qint64 BytesAvailable() const = 0;
    virtual QByteArray ReadAll() = 0;

    // A socket that calls readyRead when bytes came in, and gone, from the event
    // loop, when the connection ended or failed; none when the library cannot be
    // loaded (the loader's reason in error).
    static std::unique_ptr<NetworkSocket> Make(std::function<void()> readyRead,
                                               std::function<void()> gone, QString* error);

    // The library's entry, which Make calls.
    using Entry = NetworkSocket* (*)(std::function<void()> readyRead, std::function<void()> gone);
};
