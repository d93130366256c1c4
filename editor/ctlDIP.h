#pragma once

#include <QWidget>

class QLabel;

// One DIP switch, drawn with one of two pictures. A new switch shows OFF.
class ctlDIP : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Stato READ Stato WRITE setStato)
public:
    explicit ctlDIP(QWidget* parent = nullptr);

    // The switch position: true = ON.
    bool Stato() const { return m_stato; }
    void setStato(bool on);

    QLabel* dipON;
    QLabel* dipOFF;

private:
    bool m_stato = false;
};
