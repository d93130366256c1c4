#include "app/frmMain.h"
#include "editor/ctlR570_2.h"
#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "link/ModbusCrc.h"
#include "model/RegisterMap.h"
#include "support/FakeCommControl.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <array>

namespace {

using Kind = ExchangeOutcome::Kind;
using Job = ExchangeOutcome::Job;

QByteArray withCrc(QByteArray frame)
{
    return frame + ModbusCrc(frame, int(frame.size()));
}

uint16_t wordAt(const QByteArray& frame, int at)
{
    return uint16_t(uint8_t(frame.at(at)) << 8 | uint8_t(frame.at(at + 1)));
}

// What the module does wrong at one request.
enum class Fault {
    None,
    Silent,      // no reply
    BadCrc,      // the last CRC byte flipped
    Exception,   // a Modbus exception, nothing done
    Address,     // the reply comes from slave 2
    Chunks,      // the reply in 3-byte pieces 10 ms apart
    Partial,     // the first half of the reply only
    Unsolicited, // three bytes more, that come before the next reply
    Flood,       // the reply padded to 300 bytes
    Close,       // half the reply, then the line goes away
    Function3,   // the reply carries function 3, its CRC right
    Short,       // one register (a read) or two bytes (a write) less, its CRC right
};

// The module behind a fake serial control: its holding registers as the real one
// keeps them (a write of the configuration goes to the written copy, the apply
// command makes that copy the active configuration), with one fault at one
// request. Replies leave after the request has gone, as on a line.
class Module : public QObject {
public:
    Module(FakeCommControl& line, Fault fault, int atRequest)
        : m_line(line), m_fault(fault), m_atRequest(atRequest)
    {
        // Firmware 12, offset 40, switches all OFF (nothing stops an upload), a
        // Pt100 configuration, R25 1234, B 3000.
        const std::array<uint16_t, 28> start = {
            0x0312, 0,      0,      0,      0,      0,      0,      0,      0,      0,
            0,      0,      0x0028, 0x0000, 0x03E8, 0x0000, 0x1F40, 0x0000, 0x20D0, 0x0000,
            0x2260, 0x0305, 0xBDD0, 0x0320, 0x02BC, 0x0502, 0x04D2, 0x0BB8};
        std::copy(start.begin(), start.end(), registers.begin());
        connect(&line, &FakeCommControl::frameSent, this, &Module::serve);
    }

    // Bytes owed after the last reply of a job come while the port is closed, and
    // are lost.
    void dropOwed() { m_owed.clear(); }

    std::array<uint16_t, 100> registers{};
    int requests = 0;
    bool applied = false;

private:
    void serve(const QByteArray& request)
    {
        ++requests;
        const bool faulty = requests == m_atRequest;
        const Fault fault = faulty ? m_fault : Fault::None;
        const bool write = request.at(1) == 6;
        const int first = wordAt(request, 2);
        QByteArray reply;
        if (fault == Fault::Exception) {
            reply = withCrc(QByteArray("\x01", 1) + char(request.at(1) | 0x80) + char(4));
        } else if (write) {
            const uint16_t value = wordAt(request, 4);
            if (first == RegisterMap::Command && value == RegisterMap::ApplyConfiguration) {
                applied = true;
                std::copy_n(
                    registers.begin() + RegisterMap::Written(RegisterMap::FirstConfiguration),
                    RegisterMap::UploadWrites, registers.begin() + RegisterMap::FirstConfiguration);
            } else if (first != RegisterMap::Command) {
                registers[size_t(first)] = value;
            }
            reply = request;
        } else {
            const int count = wordAt(request, 4);
            reply = QByteArray("\x01\x03", 2) + char(2 * count);
            for (int r = first; r < first + count; ++r)
                reply.append(char(registers[size_t(r)] >> 8)).append(char(registers[size_t(r)]));
            reply = withCrc(reply);
        }
        reply.prepend(m_owed);
        m_owed.clear();

        switch (fault) {
        case Fault::Silent: return;
        case Fault::BadCrc: reply[reply.size() - 1] = char(reply.back() ^ 0xFF); break;
        case Fault::Address:
            reply[0] = 2;
            reply = withCrc(reply.chopped(2));
            break;
        case Fault::Chunks:
            for (int at = 0; at < reply.size(); at += 3)
                QTimer::singleShot(10 * (at / 3), this,
                                   [this, piece = reply.mid(at, 3)] { deliver(piece); });
            return;
        case Fault::Partial: reply.truncate(reply.size() / 2); break;
        case Fault::Unsolicited: m_owed = QByteArray("\xAA\x55\xAA", 3); break;
        case Fault::Flood:
            while (reply.size() < 300)
                reply.append(char(reply.size()));
            break;
        case Fault::Close:
            reply.truncate(reply.size() / 2);
            QMetaObject::invokeMethod(
                this,
                [this] {
                m_line.setPortOpen(false);
                m_line.raiseEvent(CommControl::EventOverrun);
                },
                Qt::QueuedConnection);
            break;
        case Fault::Function3:
            reply[1] = 3;
            reply = withCrc(reply.chopped(2));
            break;
        case Fault::Short:
            reply = reply.chopped(4);
            if (!write)
                reply[2] = char(reply.at(2) - 2);
            reply = withCrc(reply);
            break;
        default: break;
        }
        QMetaObject::invokeMethod(
            this, [this, reply] { deliver(reply); }, Qt::QueuedConnection);
    }

    // A closed port receives nothing.
    void deliver(const QByteArray& bytes)
    {
        if (m_line.PortOpen())
            m_line.deliver(bytes);
    }

    FakeCommControl& m_line;
    Fault m_fault;
    int m_atRequest;
    QByteArray m_owed;
};

// The active configuration: registers 14 to 27.
QList<uint16_t> activeConfiguration(const Module& module)
{
    return QList<uint16_t>(module.registers.begin() + RegisterMap::FirstConfiguration,
                           module.registers.begin() + RegisterMap::LastConfiguration + 1);
}

QList<uint16_t> writtenConfiguration(const Module& module)
{
    const auto written =
        module.registers.begin() + RegisterMap::Written(RegisterMap::FirstConfiguration);
    return QList<uint16_t>(written, written + RegisterMap::UploadWrites);
}

} // namespace

// Every fault a module can show, at every request of a download and of an upload,
// run through the program's own commands with the program's project open: each
// ends with its outcome, the port closed, the project file and the module's active
// configuration untouched (unless the apply command reached it), and the next job
// works.
class tst_FaultTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void faults_data();
    void faults();

private:
    ScriptedDialogs m_dialogs;
    ProgramFixture m_program;
    QString m_project;
};

void tst_FaultTable::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_program.start());
    m_project = QDir(m_program.home()).filePath(QStringLiteral("plant.tnx"));
    QVERIFY(m_program.window()->SaveProject(m_project));
}

void tst_FaultTable::faults_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<int>("atRequest");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("kind");

    const struct {
        const char* name;
        Fault fault;
    } faults[] = {{"silent", Fault::Silent},
                  {"bad CRC", Fault::BadCrc},
                  {"exception", Fault::Exception},
                  {"wrong address", Fault::Address},
                  {"chunks", Fault::Chunks},
                  {"partial", Fault::Partial},
                  {"unsolicited", Fault::Unsolicited},
                  {"flood", Fault::Flood},
                  {"line closed", Fault::Close},
                  {"function 3", Fault::Function3},
                  {"short", Fault::Short}};
    // A download reads 5 blocks; an upload reads the switches, writes 14 registers
    // and sends the apply command.
    for (const Job job : {Job::Download, Job::Upload}) {
        const int requests = job == Job::Download ? 5 : 16;
        for (int request = 1; request <= requests; ++request) {
            const bool read = job == Job::Download || request == 1;
            for (const auto& [name, fault] : faults) {
                Kind kind = Kind::RejectedReply;
                switch (fault) {
                case Fault::Silent: kind = Kind::NoAnswer; break;
                case Fault::Close: kind = Kind::LineError; break;
                // Pieces of one reply that come within its silence are that reply.
                case Fault::Chunks: kind = Kind::Success; break;
                // The answer to a read carries function 3 anyway.
                case Fault::Function3: kind = read ? Kind::Success : Kind::RejectedReply; break;
                // The echo of a write is checked for its address, function and CRC only.
                case Fault::Short: kind = read ? Kind::RejectedReply : Kind::Success; break;
                // The extra bytes spoil the next reply, if there is one.
                case Fault::Unsolicited:
                    kind = request == requests ? Kind::Success : Kind::RejectedReply;
                    break;
                default: break;
                }
                QTest::addRow("%s %d: %s", job == Job::Download ? "download" : "upload", request,
                              name)
                    << int(job) << request << int(fault) << int(kind);
            }
        }
    }
}

void tst_FaultTable::faults()
{
    QFETCH(int, job);
    QFETCH(int, atRequest);
    QFETCH(int, fault);
    QFETCH(int, kind);
    frmMain* window = m_program.window();
    // What the module holds differs from the project, so that an upload changes it.
    QVERIFY(window->OpenProject(m_project));
    const QByteArray projectBytes = [&] {
        QFile file(m_project);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QDateTime projectTime = QFileInfo(m_project).lastModified();
    const QStringList folder = QDir(m_program.home()).entryList(QDir::AllEntries | QDir::Hidden);

    FakeCommControl line;
    ModuleExchange exchange(&line);
    exchange.SetPort(3);
    exchange.SetAnswerTimeout(100);
    // Complete replies end at once; faulty ones still after their silence.
    exchange.SetFastReplies(true);
    ModuleSession session(exchange);
    window->CurrentEditor()->SetSession(&session);
    const auto restore =
        qScopeGuard([this, window] { window->CurrentEditor()->SetSession(&m_program.session()); });
    Module module(line, Fault(fault), atRequest);
    const QList<uint16_t> active = activeConfiguration(module);
    QSignalSpy ended(&exchange, &ModuleExchange::ended);
    const QString command =
        Job(job) == Job::Download ? QStringLiteral("Download") : QStringLiteral("Upload");

    window->ToolbarClick(command);
    QVERIFY(ended.wait(3000));
    const ExchangeOutcome outcome = ended.takeFirst().at(0).value<ExchangeOutcome>();
    QCOMPARE(int(outcome.kind), kind);
    QCOMPARE(int(outcome.job), job);
    // A failure ends at the faulty request, or at the next one for owed bytes.
    // A failed job keeps its channel, its port closed, for the next job.
    if (kind != int(Kind::Success)) {
        QCOMPARE(module.requests, atRequest + (Fault(fault) == Fault::Unsolicited ? 1 : 0));
        QVERIFY(exchange.Channel());
    }
    QVERIFY(!line.PortOpen());
    QCOMPARE(exchange.Running(), Job::None);
    QVERIFY(!exchange.Busy());
    QFile project(m_project);
    QVERIFY(project.open(QIODevice::ReadOnly));
    QCOMPARE(project.readAll(), projectBytes);
    QCOMPARE(QFileInfo(m_project).lastModified(), projectTime);
    QCOMPARE(QDir(m_program.home()).entryList(QDir::AllEntries | QDir::Hidden), folder);
    if (!module.applied)
        QCOMPARE(activeConfiguration(module), active);

    // The same job again, the module now sound, goes through.
    module.dropOwed();
    window->ToolbarClick(command);
    QVERIFY(ended.wait(3000));
    QCOMPARE(ended.takeFirst().at(0).value<ExchangeOutcome>().kind, Kind::Success);
    if (Job(job) == Job::Upload) {
        QVERIFY(module.applied);
        QCOMPARE(activeConfiguration(module), writtenConfiguration(module));
        QVERIFY(activeConfiguration(module) != active);
    }
}

QTEST_MAIN(tst_FaultTable)
#include "tst_faulttable.moc"
