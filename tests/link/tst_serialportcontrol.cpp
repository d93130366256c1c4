/*
 * Tests of SerialPortControl and PortTable on Linux devices. They cover how COM numbers map to
 * device paths, by a fixed table or by a [PORTS] section written to a settings file in a temporary
 * folder, and the "baud,parity,data,stop" settings text. They also check the port number limits
 * and the Errore text ComByte emits when an open fails. openError opens a throwaway ComByte on a
 * control and returns the first error's text. Tests that need a real pseudo-terminal use
 * VirtualModule and skip when it is not built; the permission test opens as an ordinary user.
 */
#include "link/ComByte.h"
#include "link/PortTable.h"
#include "link/SerialPortControl.h"
#include "support/OrdinaryUser.h"
#include "support/VirtualModule.h"
#include "utility/Ini.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// The serial-port control on real devices: the port table, the settings text, the
// open failures a technician meets, and a line that goes away.
class tst_SerialPortControl : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fixedTable_data();
    void fixedTable();
    void settingsFileMapsPorts();
    void settingsText_data();
    void settingsText();
    void portNumbers();
    void openFailures_data();
    void openFailures();
    void portInUse();
    void permissionDeniedNamesTheDialoutGroup();
    void lineGoingAwayIsALineError();

private:
    // Writes COMn=device under [PORTS], treating a nonzero ScriviChiave result as success. QVERIFY
    // here leaves only this helper, though the failure is still recorded.
    void mapPort(int16_t port, const QString& device);
    // The channel's open error for a port, "" when it opened.
    QString openError(SerialPortControl& control, int16_t port);

    // The settings file whose [PORTS] section maps the ports.
    QString settingsFile() const { return m_folder->filePath(QStringLiteral("Tarnix2.ini")); }
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_SerialPortControl::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
}

void tst_SerialPortControl::cleanup()
{
    m_folder.reset();
}

void tst_SerialPortControl::mapPort(int16_t port, const QString& device)
{
    Ini settings;
    settings.setFile(settingsFile());
    settings.setSezione(QStringLiteral("PORTS"));
    QVERIFY(settings.ScriviChiave(QStringLiteral("COM%1").arg(port), device) != 0);
}

// The spy is attached before Init, so an open failure during Init is caught. The ComByte lasts
// only for this call.
QString tst_SerialPortControl::openError(SerialPortControl& control, int16_t port)
{
    ComByte comm;
    QSignalSpy errors(&comm, &ComByte::Errore);
    comm.Init(&control, QStringLiteral("9600,N,8,1"), port, 5000);
    return errors.isEmpty() ? QString() : errors.at(0).at(1).toString();
}

// COM1-4 map to ttyS0-3, COM5-12 to ttyUSB0-7 and COM13-20 to ttyACM0-7, so COM8 is ttyUSB3; 0 and
// 21 name no device.
void tst_SerialPortControl::fixedTable_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM1") << 1 << "/dev/ttyS0";
    QTest::newRow("COM4") << 4 << "/dev/ttyS3";
    QTest::newRow("COM5") << 5 << "/dev/ttyUSB0";
    QTest::newRow("COM12") << 12 << "/dev/ttyUSB7";
    QTest::newRow("COM13") << 13 << "/dev/ttyACM0";
    QTest::newRow("COM20") << 20 << "/dev/ttyACM7";
    QTest::newRow("COM21") << 21 << "";
    QTest::newRow("COM0") << 0 << "";
}

void tst_SerialPortControl::fixedTable()
{
    QFETCH(int, port);
    QFETCH(QString, device);
    QCOMPARE(PortTable::FixedDevice(int16_t(port)), device);
    // Without a settings file the fixed table applies.
    QCOMPARE(PortTable::Device(int16_t(port), VirtualModule::PortMapOf(settingsFile())), device);
}

void tst_SerialPortControl::settingsFileMapsPorts()
{
    // Only ports 7 and 25 are mapped, so port 8 below still uses the fixed table.
    mapPort(7, QStringLiteral("/dev/serial/by-id/usb-adapter-port0"));
    mapPort(25, QStringLiteral("/tmp/module-pty"));
    QCOMPARE(PortTable::Device(7, VirtualModule::PortMapOf(settingsFile())),
             QStringLiteral("/dev/serial/by-id/usb-adapter-port0"));
    QCOMPARE(PortTable::Device(25, VirtualModule::PortMapOf(settingsFile())),
             QStringLiteral("/tmp/module-pty"));
    QCOMPARE(PortTable::Device(8, VirtualModule::PortMapOf(settingsFile())),
             QStringLiteral("/dev/ttyUSB3"));
    // Device follows setCommPort through the settings file's mapping.
    SerialPortControl control(nullptr, VirtualModule::PortMapOf(settingsFile()));
    control.setCommPort(7);
    QCOMPARE(control.Device(), QStringLiteral("/dev/serial/by-id/usb-adapter-port0"));
}

void tst_SerialPortControl::settingsText_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("valid");
    // Parity is case-insensitive, and stop bits of 1, 1.5 and 2 are accepted.
    QTest::newRow("9600,N,8,1") << "9600,N,8,1" << true;
    QTest::newRow("19200,e,7,2") << "19200,e,7,2" << true;
    QTest::newRow("4800,O,8,1.5") << "4800,O,8,1.5" << true;
    QTest::newRow("unknown parity") << "9600,X,8,1" << false;
    QTest::newRow("9 data bits") << "9600,N,9,1" << false;
    QTest::newRow("3 stop bits") << "9600,N,8,3" << false;
    QTest::newRow("no baud rate") << ",N,8,1" << false;
    QTest::newRow("three fields") << "9600,N,8" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_SerialPortControl::settingsText()
{
    QFETCH(QString, settings);
    QFETCH(bool, valid);
    SerialPortControl control(nullptr, VirtualModule::PortMapOf(settingsFile()));
    // A bad text must throw CommError with InvalidPropertyValue; a good one must not throw.
    try {
        control.setSettings(settings);
        QVERIFY(valid);
    } catch (const CommError& error) {
        QVERIFY(!valid);
        QCOMPARE(error.Number(), int32_t(CommControl::InvalidPropertyValue));
    }
}

void tst_SerialPortControl::portNumbers()
{
    SerialPortControl control(nullptr, VirtualModule::PortMapOf(settingsFile()));
    // 0, -1 and 256 must each throw InvalidPortNumber, while 20 is kept.
    for (int16_t invalid : {int16_t(0), int16_t(-1), int16_t(256)}) {
        try {
            control.setCommPort(invalid);
            QFAIL("an invalid port number was accepted");
        } catch (const CommError& error) {
            QCOMPARE(error.Number(), int32_t(CommControl::InvalidPortNumber));
        }
    }
    control.setCommPort(20);
    QCOMPARE(control.CommPort(), int16_t(20));
}

void tst_SerialPortControl::openFailures_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("error");
    // The expected text is "Porta Seriale: n", a carriage return, then "Errore n." with the code
    // and message.
    QTest::newRow("missing device")
        << 9 << "/nonexistent/ttyUSB9"
        << "Porta Seriale: 9\rErrore n. 8010: Device not found: COM9 (/nonexistent/ttyUSB9)";
    // Port 30 lies outside the fixed table and gets no mapping.
    QTest::newRow("port naming no device")
        << 30 << ""
        << "Porta Seriale: 30\rErrore n. 8002: Invalid port number: COM30 names no device";
}

void tst_SerialPortControl::openFailures()
{
    QFETCH(int, port);
    QFETCH(QString, device);
    QFETCH(QString, error);
    // An empty device means no mapping is written.
    if (!device.isEmpty())
        mapPort(int16_t(port), device);
    SerialPortControl control(nullptr, VirtualModule::PortMapOf(settingsFile()));
    QCOMPARE(openError(control, int16_t(port)), error);
    QVERIFY(!control.PortOpen());
}

void tst_SerialPortControl::portInUse()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    QVERIFY(module.mapPort(7, settingsFile()));
    SerialPortControl first(nullptr, VirtualModule::PortMapOf(settingsFile()));
    // An empty text means the first control opened the device, so it holds it during the second
    // attempt.
    QCOMPARE(openError(first, 7), QString());
    SerialPortControl second(nullptr, VirtualModule::PortMapOf(settingsFile()));
    QCOMPARE(openError(second, 7),
             QStringLiteral("Porta Seriale: 7\rErrore n. 8005: Port already open: COM7 (%1) is "
                            "in use by another program")
                 .arg(module.path()));
    // The port number cannot change under an open port.
    QVERIFY_THROWS_EXCEPTION(CommError, first.setCommPort(8));
}

void tst_SerialPortControl::permissionDeniedNamesTheDialoutGroup()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    // The device itself, not a link in this test's folder, which an ordinary user
    // may not reach.
    const QString device = QFileInfo(module.path()).canonicalFilePath();
    // Clearing every permission bit on the device makes an ordinary user's open fail.
    QVERIFY(QFile::setPermissions(device, QFileDevice::Permissions()));
    // This port map returns the same device for any port number.
    SerialPortControl control(nullptr, [device](int16_t) { return device; });
    // Root opens any device: the open runs as an ordinary user.
    QVERIFY(OrdinaryUser::Run([&] {
        const QString error = openError(control, 7);
        // The message must start with code 8016 and mention the dialout group; otherwise it is
        // printed before failing.
        const bool named = error.startsWith(QStringLiteral(
                               "Porta Seriale: 7\rErrore n. 8016: Permission denied")) &&
                           error.contains(QStringLiteral("dialout group"));
        if (!named)
            qWarning() << error;
        return named;
    }));
}

void tst_SerialPortControl::lineGoingAwayIsALineError()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    QVERIFY(module.mapPort(7, settingsFile()));
    SerialPortControl control(nullptr, VirtualModule::PortMapOf(settingsFile()));
    ComByte comm;
    QSignalSpy errors(&comm, &ComByte::Errore);
    // The channel is opened before the module stops, so the loss happens under an open port.
    comm.Init(&control, QStringLiteral("9600,N,8,1"), 7, 5000);
    QVERIFY(comm.PortIsOpen());
    QVERIFY(!comm.DeviceGone());
    module.stop(); // the adapter is pulled
    QVERIFY(errors.wait(3000));
    // The loss must arrive as ErroreLinea with the text "Data Lost", close the port, set
    // DeviceGone, and be reported once.
    QCOMPARE(errors.at(0).at(0).toInt(), int(ComByte::ErroreLinea));
    QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("Data Lost"));
    QVERIFY(!comm.PortIsOpen());
    QVERIFY(comm.DeviceGone());
    QVERIFY(!errors.wait(500));
}

QTEST_MAIN(tst_SerialPortControl)
#include "tst_serialportcontrol.moc"
