// The library of network sockets (see NetworkSocket): a QTcpSocket behind the
// interface, built on its own so that only a program that opens a network line
// loads Qt Network.
#include "link/NetworkSocket.h"

#include <QTcpSocket>

namespace {

class TcpSocket : public NetworkSocket {
public:
    TcpSocket(std::function<void()> readyRead, std::function<void()> gone)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, std::move(readyRead));
        // Queued: bytes that came before the end are handled first, and the owner
        // may close the line from its handler without doing so inside the
        // socket's own call.
        QObject::connect(&m_socket, &QTcpSocket::disconnected, &m_socket, gone,
                         Qt::QueuedConnection);
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, &m_socket, gone,
                         Qt::QueuedConnection);
    }

    ~TcpSocket() override { m_socket.abort(); }

    Failure Connect(const QString& host, quint16 port, int timeout, QString* reason) override
    {
        m_socket.abort();
        // Requests leave at once: no waiting to gather small frames.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket.connectToHost(host, port);
        if (m_socket.waitForConnected(timeout)) {
            m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            return Failure::None;
        }
        const QAbstractSocket::SocketError error = m_socket.error();
        *reason = m_socket.errorString();
        m_socket.abort();
        switch (error) {
        case QAbstractSocket::HostNotFoundError: return Failure::HostNotFound;
        case QAbstractSocket::ConnectionRefusedError: return Failure::Refused;
        case QAbstractSocket::SocketTimeoutError:
        case QAbstractSocket::NetworkError: return Failure::NoAnswer;
        default: return Failure::Other;
        }
    }

    void Abort() override { m_socket.abort(); }

    void Write(const QByteArray& bytes) override
    {
        m_socket.write(bytes);
        m_socket.flush();
    }

    qint64 BytesAvailable() const override { return m_socket.bytesAvailable(); }
    QByteArray ReadAll() override { return m_socket.readAll(); }

private:
    QTcpSocket m_socket;
};

} // namespace

extern "C" Q_DECL_EXPORT NetworkSocket* Tarnix2NetworkSocket(std::function<void()> readyRead,
                                                             std::function<void()> gone)
{
    return new TcpSocket(std::move(readyRead), std::move(gone));
}
