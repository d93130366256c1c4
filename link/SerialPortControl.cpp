/*
 * Drives either a local serial device or a network line, chosen at each opening by the device
 * string the port number resolves to. Open state, input, output and buffer calls go to m_network
 * when it exists and to m_serial otherwise. Line settings are parsed and stored whenever they are
 * set, and applied to the device when it opens, or at once if it is already open. Every event
 * reaches callers through raise, which stores the code before emitting OnComm, so CommEvent reads
 * it inside the handler. The port number can only change while the port is closed.
 */
#include "link/SerialPortControl.h"

#include "link/NetworkAddress.h"
#include "link/NetworkLine.h"
#include "link/PortTable.h"

#include <QFileInfo>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {
// The one error every rejected property value throws.
CommError invalidValue()
{
    return CommError(CommControl::InvalidPropertyValue, QStringLiteral("Invalid property value"));
}
} // namespace

SerialPortControl::SerialPortControl(QObject* parent, PortTable::PortMap ports)
    : CommControl(parent), m_ports(std::move(ports))
{
    // A direct connection: arriving bytes are checked against the threshold as soon as QSerialPort
    // reports them.
    connect(&m_serial, &QSerialPort::readyRead, this, &SerialPortControl::onReadyRead);
    // Queued: a failing device is handled (and closed) outside QSerialPort's own
    // read notification.
    connect(&m_serial, &QSerialPort::errorOccurred, this, &SerialPortControl::onError,
            Qt::QueuedConnection);
}

SerialPortControl::~SerialPortControl()
{
    // Only the serial device needs an explicit close; a network line is destroyed with m_network.
    m_serial.close();
}

void SerialPortControl::setCommPort(int16_t port)
{
    // Checked before the range, so an open port reports PortAlreadyOpen even for an out-of-range
    // number.
    if (PortOpen())
        throw CommError(PortAlreadyOpen, QStringLiteral("Port already open"));
    if (port < PortTable::FirstPort || port > PortTable::LastPort)
        throw CommError(InvalidPortNumber, QStringLiteral("Invalid port number"));
    m_port = port;
}

QString SerialPortControl::Device() const
{
    // Resolved on each call, so a SetDevice or a changed port map takes effect at the next
    // opening.
    return PortTable::Device(m_port, m_ports);
}

QString SerialPortControl::PortName() const
{
    const QString device = Device();
    // A network port is named by its trimmed address; otherwise Name gives the number, or the
    // device path set for this process.
    return NetworkAddress::IsNetwork(device) ? device.trimmed() : PortTable::Name(m_port);
}

// Expects four comma-separated fields, baud,parity,databits,stopbits, with spaces allowed around
// each and the parity letter in either case: "9600,N,8,1" gives 9600, NoParity, Data8 and OneStop,
// and "19200, e ,7, 1.5" is accepted too. A wrong field count, an unparsable or non-positive baud,
// an unknown letter, data bits outside 5-8 or other stop bits throw invalidValue.
SerialPortControl::LineSettings SerialPortControl::parseSettings(const QString& settings)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    if (parts.size() != 4)
        throw invalidValue();
    LineSettings line;
    bool ok = false;
    line.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || line.baud <= 0)
        throw invalidValue();
    const QString parity = parts[1].trimmed().toUpper();
    if (parity == QLatin1String("N"))
        line.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("E"))
        line.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("O"))
        line.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("M"))
        line.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("S"))
        line.parity = QSerialPort::SpaceParity;
    else
        throw invalidValue();
    const int dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        throw invalidValue();
    // The cast holds because QSerialPort's Data5 to Data8 have the values 5 to 8.
    line.dataBits = static_cast<QSerialPort::DataBits>(dataBits);
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        line.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        line.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        line.stopBits = QSerialPort::TwoStop;
    else
        throw invalidValue();
    return line;
}

void SerialPortControl::setSettings(const QString& settings)
{
    // Stored before the device is asked, so a refused setting stays in m_settings and is tried
    // again at the next opening; a parse failure throws before this and keeps the old settings.
    m_settings = parseSettings(settings);
    // On a network port m_serial is not open, so the settings are only stored.
    if (m_serial.isOpen() && !applySettings())
        throw CommError(SettingsRefused,
                        QStringLiteral("Could not set comm state: ") + m_serial.errorString());
}

bool SerialPortControl::applySettings()
{
    // Stops at the first setter the device refuses; those before it stay applied.
    return m_serial.setBaudRate(m_settings.baud) && m_serial.setParity(m_settings.parity) &&
           m_serial.setDataBits(m_settings.dataBits) && m_serial.setStopBits(m_settings.stopBits);
}

bool SerialPortControl::PortOpen() const
{
    // A network line that was closed or lost still exists but reports closed, so the port counts
    // as closed.
    return m_network ? m_network->isOpen() : m_serial.isOpen();
}

bool SerialPortControl::ConnectionClosed() const
{
    return m_network && m_network->closedByPeer();
}

bool SerialPortControl::WholeReplies() const
{
    return m_network && m_network->Address().framing == NetworkAddress::Framing::ModbusTcp;
}

QByteArray SerialPortControl::RequestOnLine(const QByteArray& frame) const
{
    // Serial frames and replies pass through unchanged; only a network line reshapes them.
    return m_network ? m_network->RequestOnLine(frame) : frame;
}

QByteArray SerialPortControl::ReplyOnLine(const QByteArray& reply) const
{
    return m_network ? m_network->ReplyOnLine(reply) : reply;
}

void SerialPortControl::setPortOpen(bool open)
{
    // Asking for the current state does nothing. Closing a network line keeps its object until the
    // next opening.
    if (open == PortOpen())
        return;
    if (open)
        this->open();
    else if (m_network)
        m_network->close();
    else
        m_serial.close();
}

void SerialPortControl::open()
{
    // A line left from an earlier opening may still be raising its end.
    if (m_network)
        m_network.release()->deleteLater();
    const QString device = Device();
    if (NetworkAddress::IsNetwork(device)) {
        openNetwork(device);
        return;
    }
    // An empty device is a port above 20 with no map entry and no device set for this process.
    if (device.isEmpty())
        throw CommError(InvalidPortNumber,
                        QStringLiteral("Invalid port number: COM%1 names no device").arg(m_port),
                        QStringLiteral("COM%1").arg(m_port));
    m_serial.setPortName(device);
    // Cleared at each opening, so DeviceGone speaks only of the current one.
    m_deviceGone = false;
    if (!m_serial.open(QIODevice::ReadWrite)) {
        // Built before clearError, because openError reads m_serial.error().
        const CommError error = openError(device);
        m_serial.clearError();
        throw error;
    }
    if (!applySettings()) {
        const QString reason = m_serial.errorString();
        // Closed so the device is not left open with only some of its settings applied.
        m_serial.close();
        m_serial.clearError();
        throw CommError(SettingsRefused,
                        QStringLiteral("Could not set comm state on %1: %2").arg(device, reason),
                        device, reason);
    }
}

void SerialPortControl::openNetwork(const QString& address)
{
    const std::optional<NetworkAddress> parsed = NetworkAddress::Parse(address);
    if (!parsed)
        throw CommError(AddressInvalid,
                        QStringLiteral("Invalid network address: %1 (tcp://HOST:PORT or "
                                       "modbus-tcp://HOST[:PORT])")
                            .arg(address));
    // If open throws, the local unique_ptr destroys the line and m_network stays empty; the line
    // is kept only once open has returned.
    auto line = std::make_unique<NetworkLine>(*parsed);
    connect(line.get(), &NetworkLine::readyRead, this, [this] {
        // The same rule as onReadyRead: a threshold of 0 raises no receive events.
        if (m_rThreshold > 0 && m_network->bytesAvailable() >= m_rThreshold)
            raise(EvReceive);
    });
    connect(line.get(), &NetworkLine::lost, this, &SerialPortControl::onNetworkLost);
    line->open(address);
    m_network = std::move(line);
}

void SerialPortControl::onNetworkLost()
{
    // A lost connection is reported like a device that went away.
    raise(EventOverrun);
}

CommError SerialPortControl::openError(const QString& device) const
{
    const QString name = PortTable::Name(m_port);
    // When a device path was set for this process, Name already equals it and it is shown alone;
    // otherwise the text reads like "COM7 (/dev/ttyUSB2)".
    const QString port =
        name == device ? device : QStringLiteral("COM%1 (%2)").arg(m_port).arg(device);
    switch (m_serial.error()) {
    case QSerialPort::DeviceNotFoundError:
        return CommError(DeviceNotAvailable, QStringLiteral("Device not found: %1").arg(port),
                         port);
    case QSerialPort::PermissionError: {
        const QByteArray path = QFileInfo(device).canonicalFilePath().toLocal8Bit();
        // Only a real EACCES on the device's target is reported as a permissions problem; every
        // other PermissionError is reported as the device being held by another program.
        if (!path.isEmpty() && ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES)
            return CommError(AccessDenied,
                             QStringLiteral("Permission denied on %1: add your user to the "
                                            "dialout group (sudo usermod -aG dialout $USER), "
                                            "then log in again")
                                 .arg(port),
                             port);
        return CommError(
            PortAlreadyOpen,
            QStringLiteral("Port already open: %1 is in use by another program").arg(port), port);
    }
    default:
        return CommError(DeviceNotAvailable,
                         QStringLiteral("%1: %2").arg(port, m_serial.errorString()), port,
                         m_serial.errorString());
    }
}

void SerialPortControl::setInputLen(int16_t length)
{
    if (length < 0)
        throw invalidValue();
    // 0 means Input returns everything waiting.
    m_inputLen = length;
}

void SerialPortControl::setRThreshold(int16_t threshold)
{
    if (threshold < 0)
        throw invalidValue();
    m_rThreshold = threshold;
}

void SerialPortControl::setSThreshold(int16_t threshold)
{
    // The value is checked but not stored, since transmit events are not raised.
    if (threshold < 0)
        throw invalidValue();
}

void SerialPortControl::setInputMode(int16_t mode)
{
    // Input() always hands back bytes; both modes are accepted.
    if (mode != 0 && mode != 1)
        throw invalidValue();
}

void SerialPortControl::requireOpen() const
{
    if (!PortOpen())
        throw CommError(PortNotOpen, QStringLiteral("Port not open"));
}

void SerialPortControl::setInBufferCount(int16_t count)
{
    requireOpen();
    // Only 0 is accepted, and it discards the input waiting on the line.
    if (count != 0)
        throw invalidValue();
    if (m_network)
        m_network->clearInput();
    else
        m_serial.clear(QSerialPort::Input);
}

void SerialPortControl::setOutput(const QByteArray& bytes)
{
    requireOpen();
    // Handed to the line at once rather than from the event loop, after whatever
    // else the caller does next; a failing write still comes back as a line event.
    if (m_network) {
        m_network->write(bytes);
        return;
    }
    m_serial.write(bytes);
    m_serial.flush();
}

QByteArray SerialPortControl::Input()
{
    requireOpen();
    if (m_network)
        return m_network->readAll();
    // With m_inputLen 10 and 25 bytes waiting, 10 are returned and 15 stay for the next call.
    return m_inputLen > 0 ? m_serial.read(m_inputLen) : m_serial.readAll();
}

void SerialPortControl::raise(int16_t event)
{
    m_event = event;
    emit OnComm();
}

void SerialPortControl::onReadyRead()
{
    // A threshold of 0 turns receive events off; otherwise one is raised each time the waiting
    // byte count reaches it, whatever the count was before.
    if (m_rThreshold > 0 && m_serial.bytesAvailable() >= m_rThreshold)
        raise(EvReceive);
}

bool SerialPortControl::hungUp()
{
    // A zero-timeout poll of the device's descriptor: true only when it reports hang-up, error or
    // an invalid descriptor.
    pollfd line{static_cast<int>(m_serial.handle()), POLLIN, 0};
    return ::poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialPortControl::onError(QSerialPort::SerialPortError error)
{
    // clearError() itself reports NoError: answering that with another clearError()
    // would keep the event loop busy for good.
    if (error == QSerialPort::NoError || !m_serial.isOpen())
        return;
    // A device that goes away reports a failing read (an end of file on a pty whose
    // other side closed) or a resource error; a read error on a live line does not
    // count.
    if (error == QSerialPort::ReadError && hungUp())
        error = QSerialPort::ResourceError;
    switch (error) {
    case QSerialPort::ResourceError:
        // Set before the close and the event, so a handler of OnComm sees DeviceGone true and
        // PortOpen false.
        m_deviceGone = true;
        m_serial.close();
        raise(EventOverrun);
        break;
    case QSerialPort::WriteError:
        m_serial.clearError();
        raise(EventTxFull);
        break;
    case QSerialPort::UnknownError:
        m_serial.clearError();
        raise(EventDCB);
        break;
    default:
        // A read error on a live line (seen on ptys after a discard), a modem-line
        // call a pty refuses, and open failures (thrown by open()).
        m_serial.clearError();
        break;
    }
}
