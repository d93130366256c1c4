// Which port names are network addresses, and what they name.

#include "link/NetworkAddress.h"

#include <QTest>

// Registering Framing lets it serve as a QTest column and a QFETCH type.
Q_DECLARE_METATYPE(NetworkAddress::Framing)

class tst_NetworkAddress : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

// network is what IsNetwork says, and valid is whether Parse yields a value. The remaining columns
// are compared only for valid rows and are placeholders otherwise.
void tst_NetworkAddress::parse_data()
{
    using Framing = NetworkAddress::Framing;
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Framing>("framing");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("endpoint");

    // The tcp scheme gives Rtu framing; modbus-tcp gives ModbusTcp.
    QTest::newRow("RTU over TCP") << "tcp://192.168.1.20:4001" << true << true << Framing::Rtu
                                  << "192.168.1.20" << 4001 << "192.168.1.20:4001";
    // The scheme is matched case-insensitively.
    QTest::newRow("host name, upper-case scheme")
        << "TCP://moxa-3.plant.local:950" << true << true << Framing::Rtu << "moxa-3.plant.local"
        << 950 << "moxa-3.plant.local:950";
    // Without a port, modbus-tcp falls back to 502.
    QTest::newRow("gateway, default port")
        << "modbus-tcp://10.0.0.7" << true << true << Framing::ModbusTcp << "10.0.0.7" << 502
        << "10.0.0.7:502";
    // Surrounding spaces and one trailing slash are accepted.
    QTest::newRow("gateway, own port, trailing slash")
        << " modbus-tcp://10.0.0.7:1502/ " << true << true << Framing::ModbusTcp << "10.0.0.7"
        << 1502 << "10.0.0.7:1502";
    // The host is stored without brackets, and Endpoint puts them back around an IPv6 host.
    QTest::newRow("IPv6") << "tcp://[::1]:4001" << true << true << Framing::Rtu << "::1" << 4001
                          << "[::1]:4001";
    // A device server has no standard port.
    QTest::newRow("RTU without a port")
        << "tcp://10.0.0.7" << true << false << Framing::Rtu << "" << 0 << "";
    // These texts count as network addresses, but Parse must refuse them.
    QTest::newRow("port out of range")
        << "tcp://10.0.0.7:70000" << true << false << Framing::Rtu << "" << 0 << "";
    QTest::newRow("port zero") << "modbus-tcp://10.0.0.7:0" << true << false << Framing::Rtu << ""
                               << 0 << "";
    QTest::newRow("a path") << "tcp://10.0.0.7:4001/dev/ttyS0" << true << false << Framing::Rtu
                            << "" << 0 << "";
    QTest::newRow("a user") << "tcp://admin@10.0.0.7:4001" << true << false << Framing::Rtu << ""
                            << 0 << "";
    QTest::newRow("no host") << "tcp://:4001" << true << false << Framing::Rtu << "" << 0 << "";
    // Device paths and other schemes are not network addresses at all.
    QTest::newRow("device path") << "/dev/ttyUSB0" << false << false << Framing::Rtu << "" << 0
                                 << "";
    QTest::newRow("stable name") << "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0" << false << false
                                 << Framing::Rtu << "" << 0 << "";
    QTest::newRow("another scheme")
        << "udp://10.0.0.7:4001" << false << false << Framing::Rtu << "" << 0 << "";
}

void tst_NetworkAddress::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, network);
    QFETCH(bool, valid);
    QFETCH(NetworkAddress::Framing, framing);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, endpoint);
    // IsNetwork is checked on every row, apart from Parse.
    QCOMPARE(NetworkAddress::IsNetwork(text), network);
    const std::optional<NetworkAddress> address = NetworkAddress::Parse(text);
    QCOMPARE(address.has_value(), valid);
    if (!address)
        return;
    QCOMPARE(address->framing, framing);
    QCOMPARE(address->host, host);
    // The port is cast so it is compared against the int column.
    QCOMPARE(int(address->port), port);
    QCOMPARE(address->Endpoint(), endpoint);
}

QTEST_GUILESS_MAIN(tst_NetworkAddress)
#include "tst_networkaddress.moc"
