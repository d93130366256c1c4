#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The product's identity in one place: name, icon, logo, report file names and
// model name. Built on first use, dropped when the main window closes.
class frmIcona {
public:
    static frmIcona& Instance();
    static void Destroy();

    QString Caption() const { return QStringLiteral("Tarnix2"); }
    QIcon Icon() const { return m_icon; }
    QPixmap picLogo() const { return m_logo; }
    QString lblFileReport() const { return QStringLiteral("report_Veltra.wmf"); }
    QString lblOffsetRapportino() const { return QStringLiteral("0"); }
    QString lblModulo() const { return QStringLiteral("R570UNI2"); }

private:
    frmIcona();
    QIcon m_icon;
    QPixmap m_logo;
};
