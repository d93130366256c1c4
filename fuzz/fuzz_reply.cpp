// Reply bytes at one request of a download, an upload or test mode, handed to the
// exchange as its channel hands a reception over, with the editor decoding what
// the exchange accepts. The requests before it get a module's right replies.

#include "editor/ctlR570_2.h"
#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "fuzz/FuzzProgram.h"
#include "link/ComByte.h"
#include "link/CommControl.h"
#include "link/ModbusCrc.h"

#include <QCoreApplication>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray withCrc(const QByteArray& frame)
{
    return frame + ModbusCrc(frame, int(frame.size()));
}

// The module's replies to the download's five requests.
const char* const DownloadReplies[] = {
    "010302031238B9", "0103020028B85A", "010302F1A53DAF",
    "01031803E800001F40000020D00000226003 05BDD0032002BC0502F2F8", "01030404D20BB85C78"};

// The right answer to the request just sent: its echo for a write, else the
// download's block or a test-mode read.
QByteArray rightReply(const QByteArray& request, int downloadStep)
{
    if (request.at(1) == 6)
        return request;
    if (request.at(5) == 1 && request.at(3) == 1) // test mode's status read (register 1)
        return withCrc(hex("01030201 20"));
    if (request.at(5) == 2 && request.at(3) == 9) // test mode's values read (registers 9, 10)
        return withCrc(hex("0103041388 0FA0"));
    if (request.at(3) == 0x0D && downloadStep < 0) // upload: the switches, all OFF
        return withCrc(hex("0103020000"));
    return hex(DownloadReplies[downloadStep]);
}

// A serial-port control without a device that keeps only the last frame sent.
class Line : public CommControl {
public:
    int16_t CommPort() const override { return m_port; }
    void setCommPort(int16_t port) override { m_port = port; }
    void setSettings(const QString&) override {}
    bool PortOpen() const override { return m_open; }
    void setPortOpen(bool open) override { m_open = open; }
    void setInputLen(int16_t) override {}
    void setRThreshold(int16_t) override {}
    void setSThreshold(int16_t) override {}
    void setInputMode(int16_t) override {}
    void setInBufferCount(int16_t) override {}
    void setOutput(const QByteArray& bytes) override { lastSent = bytes; }
    QByteArray Input() override { return {}; }
    int16_t CommEvent() const override { return 0; }

    QByteArray lastSent;

private:
    int16_t m_port = 1;
    bool m_open = false;
};

struct Bench {
    Bench()
    {
        exchange.SetPort(1);
        exchange.SetFastReplies(true);
        FuzzProgram::Editor()->SetSession(&session);
    }
    Line line;
    ModuleExchange exchange{&line};
    ModuleSession session{exchange};
};

} // namespace

// Taken from the end of the input: the job, the request, the cut; the rest is the reply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Bench* bench = new Bench();
    ModuleExchange& exchange = bench->exchange;
    FuzzedDataProvider input(data, size);
    const int job = input.ConsumeIntegralInRange(0, 2);
    const int atRequest = input.ConsumeIntegralInRange(0, 15);
    // A reception may hold bytes beyond the count of this answer: 0 counts them all.
    const int cut = input.ConsumeIntegralInRange(0, 255);
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QByteArray reply(bytes.data(), qsizetype(bytes.size()));
    const int16_t count = int16_t(cut == 0 || cut > reply.size() ? reply.size() : cut);

    bool started = false;
    switch (job) {
    case 0: started = exchange.Download(); break;
    case 1:
        started = exchange.Upload([](int step) { return std::optional<uint16_t>(step); });
        break;
    default: started = exchange.StartTest([] { return std::optional<int16_t>(1000); }); break;
    }
    for (int request = 0; started && exchange.Running() != ExchangeOutcome::Job::None &&
                          exchange.Channel() && request <= atRequest;
         ++request) {
        const QByteArray sent = bench->line.lastSent;
        const int downloadStep = job == 0 ? request : -1;
        if (request == atRequest)
            emit exchange.Channel()->Ricezione(reply, count);
        else
            emit exchange.Channel()->Ricezione(rightReply(sent, downloadStep),
                                               int16_t(rightReply(sent, downloadStep).size()));
    }
    // A job still waiting ends as on a lost line.
    if (exchange.Running() != ExchangeOutcome::Job::None && exchange.Channel())
        emit exchange.Channel()->Errore(CommControl::PortNotOpen, QStringLiteral("end"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
