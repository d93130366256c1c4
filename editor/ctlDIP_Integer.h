#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class ctlDIP;

// A row of up to 16 DIP switches showing an integer bit mask: switch i shows
// bit i, switch 0 rightmost. As many switches are shown as its owner sets (none
// until then); bits beyond them are ignored.
class ctlDIP_Integer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Stato READ Stato WRITE setStato)
public:
    static constexpr int SwitchCount = 16;

    explicit ctlDIP_Integer(QWidget* parent = nullptr);

    // The module's number of switches, those shown.
    void setShownCount(int count);
    int ShownCount() const { return m_shown; }

    // The mask of the shown switches that are ON.
    int Stato() const;
    void setStato(int mask);
    // The position of switch index, shown or not.
    bool StatoDIP(int16_t index) const;

    std::array<ctlDIP*, SwitchCount> Switches;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowSwitches();

    int m_shown = 0;
};
