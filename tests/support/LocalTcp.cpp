#include "support/LocalTcp.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>

namespace LocalTcp {

uint16_t FreePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

namespace {

bool listening(uint16_t port)
{
    // Lines of /proc/net/tcp: "sl local_address rem_address st ...", the local
    // address as HEXIP:HEXPORT and the state 0A for a listening socket.
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields.at(1).endsWith(wanted) && fields.at(3) == "0A")
            return true;
    }
    return false;
}

} // namespace

bool WaitForListener(uint16_t port, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!listening(port)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace LocalTcp
