#pragma once

#include "program/ProductIdentity.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

// The product's identity in one place: name, icon, logo, report file names and
// model name. Built on first use, dropped when the main window closes.
class frmIcona {
public:
    static frmIcona& Instance();
    static void Destroy();

    QString Caption() const { return ProductIdentity::Caption(); }
    QIcon Icon() const { return m_icon; }
    QPixmap picLogo() const { return m_logo; }
    QString lblFileReport() const { return ProductIdentity::ReportTemplate(); }
    QString lblOffsetRapportino() const { return ProductIdentity::ReportTitleOffset(); }
    QString lblModulo() const { return ProductIdentity::ModelName(); }

private:
    frmIcona();
    QIcon m_icon;
    QPixmap m_logo;
};
