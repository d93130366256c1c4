/*
 * End-to-end tests of the channel. A SerialPortControl opens the pseudo-terminal that
 * VirtualModule serves, mapped to port 7 through a settings file in a temporary folder, and
 * ComByte and ModbusMaster exchange real frames with it. init prepares a fresh folder, log and
 * master, skipping when the module is not built. Each test then calls connectModule with its
 * module arguments, and cleanup tears things down. One test runs a normal read and write sequence
 * and checks its log; the other runs module fault modes, with and without fast replies, and checks
 * the answer, its acceptance and the channel error.
 */
#include "link/ComByte.h"
#include "link/ModbusFrame.h"
#include "link/ModbusMaster.h"
#include "link/SerialPortControl.h"
#include "support/VirtualModule.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const auto RicezioneEvent = qOverload<const QByteArray&, int16_t>(&ComByte::Ricezione);
// Every test maps the module to this port number, which appears as COM7 in error texts.
constexpr int16_t ModulePort = 7;

// Splits a value into two bytes, high byte first, as Modbus sends registers: 1234 = 0x04D2 gives
// 04 D2, the value echoed below.
QByteArray word(int value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char((value >> 8) & 0xFF);
    bytes[1] = char(value & 0xFF);
    return bytes;
}

} // namespace

// The channel end to end: the program's serial-port control on a real pty, with
// the virtual module answering, mapped to COM7 through the settings file.
class tst_SerialLink : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readAndWriteTheModule();
    void faults_data();
    void faults();

private:
    // Starts the module with `arguments` and opens a channel on COM7.
    bool connectModule(const QStringList& arguments, int32_t timeout);

    // The settings file whose [PORTS] section maps the ports.
    QString settingsFile() const { return m_folder->filePath(QStringLiteral("Tarnix2.ini")); }
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<VirtualModule> m_module;
    std::unique_ptr<SerialPortControl> m_port;
    std::unique_ptr<ComByte> m_comm;
    QStringList m_log;
    std::unique_ptr<ModbusMaster> m_master;
};

// Skipping here skips the test slot that follows.
void tst_SerialLink::init()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    m_folder = std::make_unique<QTemporaryDir>();
    m_log.clear();
    // Lines the master logs and those the test adds for received answers share m_log, in order.
    m_master = std::make_unique<ModbusMaster>([this](const QString& line) { m_log << line; });
}

// The channel goes before the port control it uses, and the module before the folder that holds
// the settings file.
void tst_SerialLink::cleanup()
{
    m_comm.reset();
    m_port.reset();
    m_module.reset();
    m_folder.reset();
}

// Returns false, with a warning, if the module cannot start or map its port, if Init emitted
// Errore, or if the port did not open.
bool tst_SerialLink::connectModule(const QStringList& arguments, int32_t timeout)
{
    m_module = std::make_unique<VirtualModule>(arguments);
    if (!m_module->start() || !m_module->mapPort(ModulePort, settingsFile())) {
        qWarning() << m_module->errorString();
        return false;
    }
    // The port map is read from the settings file the module has just written.
    m_port = std::make_unique<SerialPortControl>(nullptr, VirtualModule::PortMapOf(settingsFile()));
    m_comm = std::make_unique<ComByte>();
    // The spy exists before Init, so errors emitted while opening are caught.
    QSignalSpy errors(m_comm.get(), &ComByte::Errore);
    m_comm->Init(m_port.get(), QStringLiteral("9600,N,8,1"), ModulePort, timeout);
    if (!errors.isEmpty())
        qWarning() << errors.at(0).at(1).toString();
    return errors.isEmpty() && m_comm->PortIsOpen();
}

void tst_SerialLink::readAndWriteTheModule()
{
    // The firmware argument sets what register 0 reads, 03 12 in the first reply.
    QVERIFY(connectModule({"--firmware", "0x0312"}, 5000));
    QCOMPARE(m_port->Device(), m_module->path());
    QSignalSpy answers(m_comm.get(), RicezioneEvent);
    QSignalSpy errors(m_comm.get(), &ComByte::Errore);
    // Waits for exactly one new answer and logs it. It returns the reply's first dimensione bytes
    // when AcceptReply passes and "rejected" otherwise, or an empty array on timeout or an extra
    // answer.
    auto exchange = [&] {
        const int before = answers.count();
        if (!answers.wait(3000) || answers.count() != before + 1)
            return QByteArray();
        const QList<QVariant> args = answers.last();
        const QByteArray reply = args.at(0).toByteArray().left(args.at(1).toInt());
        m_log << ModbusFrame::ReceivedLogLine(args.at(0).toByteArray(), args.at(1).toInt());
        return ModbusFrame::AcceptReply(args.at(0).toByteArray(), args.at(1).toInt(),
                                        m_master->ExpectWriteReply())
                   ? reply
                   : QByteArray("rejected");
    };

    m_master->ReadRegisters(m_comm.get(), ModbusFrame::SlaveAddress, 0, 1);
    QCOMPARE(exchange().toHex(' '), QByteArray("01 03 02 03 12 38 b9"));
    // Register 78 (the input scale end) written, then applied by register 1 = 1.
    m_master->WriteRegister(m_comm.get(), 1, 78, word(1234), true);
    QCOMPARE(exchange().toHex(' '), QByteArray("01 06 00 4e 04 d2 6b 40"));
    m_master->WriteRegister(m_comm.get(), 1, 1, word(1), true);
    QCOMPARE(exchange().toHex(' '), QByteArray("01 06 00 01 00 01 19 ca"));
    // Register 14 then reads 04 D2, the value written to register 78.
    m_master->ReadRegisters(m_comm.get(), 1, 14, 1);
    QCOMPARE(exchange().toHex(' '), QByteArray("01 03 02 04 d2 3a d9"));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(m_log,
             (QStringList{"=> 1-3-0-0-0-1-84-A", "<= 1-3-2-3-12-38-B9", "=> 1-6-0-4E-4-D2-6B-40",
                          "<= 1-6-0-4E-4-D2-6B-40", "=> 1-6-0-1-0-1-19-CA", "<= 1-6-0-1-0-1-19-CA",
                          "=> 1-3-0-E-0-1-E5-C9", "<= 1-3-2-4-D2-3A-D9"}));
}

void tst_SerialLink::faults_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("dimensione"); // -1: no answer expected
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("error"); // "" : none
    QTest::addColumn<bool>("fast");

    // Each row is added twice, once without and once with fast replies.
    struct Row {
        const char* name;
        QStringList arguments;
        int dimensione;
        bool accepted;
        QString error;
    };
    // The read of register 12 (offset 5) answers 01 03 02 00 05 78 47. A paced
    // module hands the bytes over one by one, as a real line at 9600 baud does.
    const Row rows[] = {
        {"silence", {"--fault", "silent@1"}, -1, false, "Timeout"},
        {"bad CRC", {"--fault", "badcrc@r12"}, 7, false, ""},
        {"exception", {"--fault", "exception@1"}, 5, false, ""},
        {"wrong address", {"--fault", "address@1"}, 7, false, ""},
        {"chunks with pauses",
         {"--fault", "chunks@1", "--chunk-size", "2", "--chunk-pause", "40"},
         7,
         true,
         ""},
        {"partial answer", {"--fault", "partial@1"}, 3, false, ""},
        {"unsolicited bytes",
         {"--fault", "unsolicited@1"},
         7,
         true,
         "Ricevuti caratteri non in Ricezione"},
        {"300 bytes into 256", {"--fault", "flood@1"}, 256, false, ""},
        {"line closed mid-answer", {"--fault", "close@1"}, -1, false, "Data Lost"},
        {"paced answer", {"--baud", "9600"}, 7, true, ""},
        {"300 bytes into 256, paced", {"--fault", "flood@1", "--baud", "9600"}, 256, false, ""},
    };
    // Fast replies change when a complete answer ends, never what a failure gives.
    for (bool fast : {false, true})
        for (const Row& row : rows)
            QTest::addRow("%s%s", row.name, fast ? ", fast" : "")
                << row.arguments << row.dimensione << row.accepted << row.error << fast;
}

void tst_SerialLink::faults()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, dimensione);
    QFETCH(bool, accepted);
    QFETCH(QString, error);
    QFETCH(bool, fast);
    // The offset makes register 12 read 5. The one-second timeout lets the silence row report
    // Timeout well within the waits below.
    QVERIFY(connectModule(arguments + QStringList{"--offset", "5"}, 1000));
    m_comm->setFastReplies(fast);
    QSignalSpy answers(m_comm.get(), RicezioneEvent);
    QSignalSpy errors(m_comm.get(), &ComByte::Errore);
    // As the editor does, a channel error ends the exchange by closing the port.
    connect(m_comm.get(), &ComByte::Errore, m_comm.get(), [this] { m_comm->PortOpen(false); });

    m_master->ReadRegisters(m_comm.get(), 1, 12, 1);
    // When an answer is expected, it comes with a full BufferSize buffer and a count of
    // dimensione; the 300-byte flood arrives as a count of 256 and is rejected.
    if (dimensione >= 0) {
        QVERIFY2(answers.wait(3000), qPrintable(m_module->standardError()));
        const QByteArray buffer = answers.at(0).at(0).toByteArray();
        QCOMPARE(buffer.size(), ComByte::BufferSize);
        QCOMPARE(answers.at(0).at(1).toInt(), dimensione);
        QCOMPARE(ModbusFrame::AcceptReply(buffer, dimensione, false), accepted);
        // Bytes are compared only when a full answer was accepted.
        if (dimensione >= 7 && accepted)
            QCOMPARE(buffer.left(7).toHex(' '), QByteArray("01 03 02 00 05 78 47"));
    }
    // Either no error comes within 1.5 s, or exactly one comes with the expected text and no
    // second follows.
    if (error.isEmpty()) {
        QVERIFY(!errors.wait(1500));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 3000);
        QCOMPARE(errors.at(0).at(1).toString(), error);
        QVERIFY(!errors.wait(1500));
    }
    // A failing exchange never yields a second answer.
    QCOMPARE(answers.count(), dimensione >= 0 ? 1 : 0);
}

QTEST_MAIN(tst_SerialLink)
#include "tst_seriallink.moc"
