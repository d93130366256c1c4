// The ports a technician chooses from: stable names, port numbers and what the
// adapters say of themselves.

#include "link/SerialPortList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_SerialPortList : public QObject {
    Q_OBJECT
private slots:
    void describe();
    void settingsPortsAreListed();
    void description_data();
    void description();
};

void tst_SerialPortList::describe()
{
    // Stand-ins for two devices, and a folder of stable names linking to them.
    QTemporaryDir dev;
    QTemporaryDir byId;
    const QString adapter = dev.filePath("ttyUSB3");
    const QString other = dev.filePath("ttyUSB4");
    QFile(adapter).open(QIODevice::WriteOnly);
    QFile(other).open(QIODevice::WriteOnly);
    const QString stable = byId.filePath("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    QVERIFY(QFile::link(adapter, stable));
    // The settings name the adapter by its stable name, the other by its path.
    const PortTable::PortMap ports = [&](int16_t port) {
        // The map answers port 7 with the stable name and port 30 with the plain device path, so
        // Describe has to match a device both through a link in the stable-name folder and
        // directly by its path.
        return port == 7 ? stable : port == 30 ? other : QString();
    };

    // The adapter is found through the link that points at it, so the entry carries that link as
    // stableName, Name() prefers it, and the port is the one whose settings name that link.
    SerialPortEntry entry = SerialPortList::Describe(adapter, ports, byId.path());
    QCOMPARE(entry.stableName, stable);
    QCOMPARE(entry.Name(), stable);
    QCOMPARE(entry.port, int16_t(7));

    // No link points at the second device, so stableName stays empty and Name() falls back to the
    // device path.
    entry = SerialPortList::Describe(other, ports, byId.path());
    QCOMPARE(entry.stableName, QString());
    QCOMPARE(entry.Name(), other);
    QCOMPARE(entry.port, int16_t(30));

    // The fixed table's devices keep their numbers.
    entry = SerialPortList::Describe("/dev/ttyUSB0", {}, byId.path());
    // The map is empty here, so port 5 can only come from the fixed table of device paths.
    QCOMPARE(entry.port, int16_t(5));
    // A device named by neither the settings nor the fixed table gets port 0.
    entry = SerialPortList::Describe(dev.filePath("ttyUSB9"), ports, byId.path());
    QCOMPARE(entry.port, int16_t(0));
}

// Available lists every port the settings name, including a network address that is no file, but
// leaves out a settings device that does not exist.
void tst_SerialPortList::settingsPortsAreListed()
{
    QTemporaryDir dev;
    const QString pty = dev.filePath("pts7");
    QFile(pty).open(QIODevice::WriteOnly);
    const PortTable::PortMap ports = [&](int16_t port) {
        switch (port) {
        case 7: return pty;
        case 21: return QStringLiteral("tcp://127.0.0.1:4001");
        case 22: return dev.filePath("gone"); // a device that is not there
        default: return QString();
        }
    };
    QStringList listed;
    // Only port 7 and ports above 20 are kept, so other entries Available may return do not enter
    // the comparison.
    for (const SerialPortEntry& entry : SerialPortList::Available(ports, dev.path()))
        if (entry.port == 7 || entry.port > 20)
            listed << QStringLiteral("COM%1 %2").arg(entry.port).arg(entry.device);
    // The order checks that port 7 comes before port 21, and the missing device of port 22 does
    // not appear.
    QCOMPARE(listed, (QStringList{"COM7 " + pty, "COM21 tcp://127.0.0.1:4001"}));
}

// Description joins manufacturer and product with a space and appends ", serial" and the number.
// It drops the manufacturer when the product already begins with it, and gives an empty string
// when all three are empty.
void tst_SerialPortList::description_data()
{
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("description");
    QTest::newRow("all three") << "FTDI"
                               << "FT232R USB UART"
                               << "A50285BI"
                               << "FTDI FT232R USB UART, serial A50285BI";
    QTest::newRow("maker repeated in the product") << "Silicon Labs"
                                                   << "Silicon Labs CP2102 USB to UART"
                                                   << ""
                                                   << "Silicon Labs CP2102 USB to UART";
    QTest::newRow("serial number only") << ""
                                        << ""
                                        << "0001"
                                        << "serial 0001";
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "";
}

void tst_SerialPortList::description()
{
    QFETCH(QString, manufacturer);
    QFETCH(QString, product);
    QFETCH(QString, serial);
    QFETCH(QString, description);
    // A default entry with only these three fields set, so Description depends on nothing else.
    SerialPortEntry entry;
    entry.manufacturer = manufacturer;
    entry.product = product;
    entry.serialNumber = serial;
    QCOMPARE(entry.Description(), description);
}

QTEST_GUILESS_MAIN(tst_SerialPortList)
#include "tst_serialportlist.moc"
