// What a technician reads when the line fails, from the control's real failures
// up to the message, in each of the program's languages.

#include "exchange/LinkFaultText.h"
#include "link/ComByte.h"
#include "link/SerialPortControl.h"
#include "program/StringTable.h"
#include "support/HangingUpPeer.h"
#include "support/LocalTcp.h"
#include "support/OrdinaryUser.h"
#include "support/VirtualModule.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

// These ids are offsets within one language's block of the string table: language() adds the
// block's base, so one id reads the same text in every language.
constexpr int PortText = 4001;
constexpr int OverrunText = 4005;
constexpr int NotFoundText = 4010;
constexpr int DialoutText = 4011;
constexpr int LineHintText = 94;
constexpr int DeviceGoneText = 99;
constexpr int TimeoutText = 4002;
constexpr int NetworkPortText = 4018;
constexpr int RefusedText = 4103;
constexpr int ClosedText = 4105;
constexpr int NetworkHintText = 4108;

// Returns the lookup that LinkFaultText takes: id 4001 with block 2 is read at 4001 + 2 ×
// StringTable::BlockSize. The expected texts are read through the same lookup, so each comparison
// holds for every language.
LinkFaultText::Lookup language(int block)
{
    return [block](int id) {
        QString text;
        StringTable::Lookup(id + StringTable::BlockSize * block, &text);
        return text;
    };
}

// The channel's fault after opening a port whose device is `device`.
LinkFault openFault(const QString& device)
{
    // Every port number maps to `device`, so opening port 9 always tries that path.
    SerialPortControl control(nullptr, [device](int16_t) { return device; });
    ComByte comm;
    // Port 9 is why the expected texts take 9 for the port and read "COM9".
    comm.Init(&control, QStringLiteral("9600,N,8,1"), 9, 5000);
    // A port that opened gives a default LinkFault, not the channel's fault.
    return comm.PortIsOpen() ? LinkFault{} : comm.Fault();
}

} // namespace

// Follows each kind of line failure from the channel that detects it, through LinkFault, to the
// text LinkFaultText builds for the message box and the log.
class tst_LineFailureTexts : public QObject {
    Q_OBJECT
private slots:
    void missingDevice_data();
    void missingDevice();
    void permissionDeniedGivesTheDialoutAdviceAlone();
    void deviceGoingAwayIsNotALostData();
    void networkFailuresNameTheAddress_data();
    void networkFailuresNameTheAddress();
};

// Each row is a block number, 0 to 3, so missingDevice runs once per language.
void tst_LineFailureTexts::missingDevice_data()
{
    QTest::addColumn<int>("block");
    QTest::newRow("Italian") << 0;
    QTest::newRow("English") << 1;
    QTest::newRow("German") << 2;
    QTest::newRow("French") << 3;
}

void tst_LineFailureTexts::missingDevice()
{
    QFETCH(int, block);
    const auto text = language(block);
    // The path does not exist, so the open fails as DeviceNotFound. The message has three lines
    // joined by CRLF: the port, the reason naming port and device, and the line hint.
    const LinkFault fault = openFault(QStringLiteral("/nonexistent/ttyUSB9"));
    QCOMPARE(fault.reason, LinkFault::Reason::DeviceNotFound);
    const QString port = text(PortText).arg(9);
    const QString reason = text(NotFoundText).arg(QStringLiteral("COM9 (/nonexistent/ttyUSB9)"));
    // The log line keeps only the first two parts and leaves out the hint.
    QCOMPARE(LinkFaultText::Message(fault, text),
             port + "\r\n" + reason + "\r\n" + text(LineHintText));
    // One log line, its parts apart.
    QCOMPARE(LinkFaultText::LogLine(fault, text), port + " - " + reason);
}

void tst_LineFailureTexts::permissionDeniedGivesTheDialoutAdviceAlone()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    // canonicalFilePath resolves any symbolic link. The permissions are cleared on the device
    // itself, and the message is expected to name that resolved path.
    const QString device = QFileInfo(module.path()).canonicalFilePath();
    QVERIFY(QFile::setPermissions(device, QFileDevice::Permissions()));
    // Root opens any device: the open runs as an ordinary user.
    QVERIFY(OrdinaryUser::Run([&] {
        const LinkFault fault = openFault(device);
        // Mismatches are gathered into `right` and logged with qWarning, so every language is
        // checked. The lambda's single result is what gets verified.
        bool right = fault.reason == LinkFault::Reason::AccessDenied;
        for (int block = 0; block < StringTable::LanguageCount; ++block) {
            const auto text = language(block);
            const QString message = LinkFaultText::Message(fault, text);
            // For AccessDenied, the dialout advice replaces the line hint: only two lines are
            // expected.
            const QString expected = text(PortText).arg(9) + "\r\n" +
                                     text(DialoutText).arg(QStringLiteral("COM9 (%1)").arg(device));
            if (message != expected) {
                qWarning() << message << "instead of" << expected;
                right = false;
            }
        }
        return right;
    }));
}

void tst_LineFailureTexts::deviceGoingAwayIsNotALostData()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    const QString device = module.path();
    SerialPortControl control(nullptr, [device](int16_t) { return device; });
    ComByte comm;
    QSignalSpy errors(&comm, &ComByte::Errore);
    comm.Init(&control, QStringLiteral("9600,N,8,1"), 9, 5000);
    QVERIFY(comm.PortIsOpen());
    // Stopping the module while the port is open must raise Errore within 3 s with DeviceGone. Its
    // text replaces any overrun text.
    module.stop(); // the adapter is pulled
    QVERIFY(errors.wait(3000));
    QCOMPARE(comm.Fault().reason, LinkFault::Reason::DeviceGone);
    for (int block = 0; block < StringTable::LanguageCount; ++block) {
        const auto text = language(block);
        QCOMPARE(LinkFaultText::Message(comm.Fault(), text),
                 text(PortText).arg(9) + "\r\n" + text(DeviceGoneText));
        QVERIFY(!LinkFaultText::Message(comm.Fault(), text).contains(text(OverrunText)));
    }
}

void tst_LineFailureTexts::networkFailuresNameTheAddress_data()
{
    QTest::addColumn<QString>("scheme");
    // A HangingUpPeer::End as an int, or -1 when no server is started.
    QTest::addColumn<int>("peer"); // how the other side ends, -1 for nobody listening
    QTest::addColumn<int>("reason");
    QTest::addColumn<QList<int>>("texts"); // the message's lines after the port's

    using End = HangingUpPeer::End;
    // A close and a reset both become ConnectionClosed with the same single line.
    const QList<int> closed{ClosedText};
    for (const char* scheme : {"tcp", "modbus-tcp"}) {
        QTest::addRow("%s, closed", scheme)
            << scheme << int(End::Close) << int(LinkFault::Reason::ConnectionClosed) << closed;
        QTest::addRow("%s, reset", scheme)
            << scheme << int(End::Reset) << int(LinkFault::Reason::ConnectionClosed) << closed;
        QTest::addRow("%s, refused", scheme)
            << scheme << -1 << int(LinkFault::Reason::ConnectionRefused) << QList<int>{RefusedText};
        // The module's time-out, with the advice of a network port.
        QTest::addRow("%s, no answer", scheme)
            << scheme << int(End::Silent) << int(LinkFault::Reason::Timeout)
            << QList<int>{TimeoutText, NetworkHintText};
    }
}

// A network port's failure names the port by its address, says what happened
// and what to check there, never the serial line's lost data or its advice.
void tst_LineFailureTexts::networkFailuresNameTheAddress()
{
    QFETCH(QString, scheme);
    QFETCH(int, peer);
    QFETCH(int, reason);
    QFETCH(QList<int>, texts);
    // For -1, std::max gives End(0) so that the object can be built, but listen is never called.
    // The address then takes a free local port, where the connect is refused.
    HangingUpPeer server(HangingUpPeer::End(std::max(peer, 0)));
    if (peer >= 0)
        QVERIFY(server.listen());
    const QString address = QStringLiteral("%1://127.0.0.1:%2")
                                .arg(scheme)
                                .arg(peer >= 0 ? server.port() : LocalTcp::FreePort());
    // A port of the settings, mapped to the address.
    SerialPortControl control(nullptr,
                              [address](int16_t port) { return port == 21 ? address : QString(); });
    ComByte comm;
    QSignalSpy errors(&comm, &ComByte::Errore);
    comm.Init(&control, QStringLiteral("9600,N,8,1"), 21, 1000);
    // Only an open port sends the request, which lets the silent peer reach the time-out. A
    // refused connect already fails during Init.
    if (comm.PortIsOpen())
        comm.Invia(QByteArray::fromHex("010300000001840A"), true);
    // Errore may already have been recorded during Init, before wait() starts, so the spy is
    // checked first.
    QVERIFY(!errors.isEmpty() || errors.wait(5000));
    const LinkFault fault = comm.Fault();
    QCOMPARE(int(fault.reason), reason);
    // Every row must mark the fault as a network one, which is what selects the address-naming
    // port text.
    QVERIFY(fault.network);
    for (int block = 0; block < StringTable::LanguageCount; ++block) {
        const auto text = language(block);
        QStringList lines{text(NetworkPortText).arg(address)};
        for (int id : texts)
            lines << text(id);
        QCOMPARE(LinkFaultText::Message(fault, text), lines.join("\r\n"));
        // The log has the port and what happened in one line, without the advice.
        QCOMPARE(LinkFaultText::LogLine(fault, text), lines.mid(0, 2).join(" - "));
    }
}

// Runs under a QCoreApplication, since no window is involved.
QTEST_GUILESS_MAIN(tst_LineFailureTexts)
#include "tst_linefailuretexts.moc"
