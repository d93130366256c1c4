#pragma once

#include "link/CommControl.h"

#include <QList>

#include <optional>

// A serial-port control without a device, for channel tests: records what the
// channel sets and sends, and delivers bytes and line events when the test says.
class FakeCommControl : public CommControl {
    Q_OBJECT
public:
    using CommControl::CommControl;

    int16_t CommPort() const override { return m_port; }
    void setCommPort(int16_t port) override;
    void setSettings(const QString& settings) override { m_settings = settings; }
    bool PortOpen() const override { return m_open; }
    void setPortOpen(bool open) override;
    void setInputLen(int16_t length) override { m_inputLen = length; }
    void setRThreshold(int16_t threshold) override { m_rThreshold = threshold; }
    void setSThreshold(int16_t threshold) override { m_sThreshold = threshold; }
    void setInputMode(int16_t mode) override { m_inputMode = mode; }
    void setInBufferCount(int16_t count) override;
    void setOutput(const QByteArray& bytes) override;
    QByteArray Input() override;
    int16_t CommEvent() const override { return m_event; }

    // Bytes arrive: they wait in the input buffer and OnComm() is raised with EvReceive.
    void deliver(const QByteArray& bytes);
    // A line event (EventFrame, EventBreak, ...) is raised.
    void raiseEvent(int16_t event);
    // The next open fails with this error.
    void failNextOpen(int32_t number, const QString& description);
    // A port number above this is refused as invalid.
    void setLastValidPort(int16_t port) { m_lastValidPort = port; }

    QString Settings() const { return m_settings; }
    int16_t InputLen() const { return m_inputLen; }
    int16_t RThreshold() const { return m_rThreshold; }
    int16_t SThreshold() const { return m_sThreshold; }
    int16_t InputMode() const { return m_inputMode; }
    QList<QByteArray> sent() const { return m_sent; }
    QByteArray waiting() const { return m_input; }
    int discards() const { return m_discards; }

signals:
    // A frame was queued for transmission.
    void frameSent(const QByteArray& bytes);

private:
    int16_t m_port = 1;
    int16_t m_lastValidPort = 255;
    QString m_settings;
    bool m_open = false;
    int16_t m_inputLen = -1;
    int16_t m_rThreshold = -1;
    int16_t m_sThreshold = -1;
    int16_t m_inputMode = -1;
    int16_t m_event = 0;
    QByteArray m_input;
    QList<QByteArray> m_sent;
    int m_discards = 0;
    std::optional<CommError> m_openFailure;
};
