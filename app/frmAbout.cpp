/*
 * Builds the fixed-size about box. Every size and position is given in twips and converted to
 * pixels through TwipsScale against this dialog. The logo and window icon come from the frmIcona
 * instance. The button captions are string-table identifiers, 503 and 2102, set before
 * LocalizeForm is called. The window title and both labels are assigned after LocalizeForm, from
 * texts 2101 and 2103, the product caption and the version.
 */
#include "app/frmAbout.h"

#include "program/ProgramVersion.h"

#include "app/ProgramTexts.h"
#include "app/frmIcona.h"
#include "utility/DialogSeam.h"
#include "utility/TwipsScale.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

frmAbout::frmAbout(QWidget* owner, const ProgramTexts& texts) : QDialog(owner), m_texts(texts)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Only the size is taken from the converted rectangle; together with the fixed-size hint, this
    // keeps the user from resizing the dialog.
    setFixedSize(TwipsScale::ToPixels(0, 0, 5730, 2535, this).size());
    setWindowIcon(frmIcona::Instance().Icon());

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(frmIcona::Instance().picLogo());
    picIcon->setGeometry(TwipsScale::ToPixels(240, 240, 720, 720, this));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // If this face is missing, the SansSerif hint lets font matching fall back to another sans
    // serif face.
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setPointSizeF(13.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setGeometry(TwipsScale::ToPixels(1200, 240, 4300, 480, this));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(TwipsScale::ToPixels(1200, 780, 4300, 300, this));

    cmdOK = new QPushButton(QStringLiteral("503"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK responds to Enter; it closes the dialog through accept.
    cmdOK->setDefault(true);
    cmdOK->setGeometry(TwipsScale::ToPixels(4200, 1500, 1300, 375, this));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    cmdSysInfo = new QPushButton(QStringLiteral("2102"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(TwipsScale::ToPixels(1200, 1500, 2800, 375, this));
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    m_texts.LocalizeForm(this);
    const QString product = frmIcona::Instance().Caption();
    // The title starts with a space and joins text 2101 and the product; in English this is "
    // About " followed by the caption.
    setWindowTitle(QLatin1Char(' ') + m_texts.LocalText(2101) + product);
    lblTitle->setText(product);
    lblVersion->setText(m_texts.LocalText(2103) + ProgramVersion());
}

QString frmAbout::ProgramVersion()
{
    return ProgramVersionText();
}

// Shows text 2104 in a plain box with the dialog's own title; nothing is started.
void frmAbout::StartSysInfo()
{
    // This platform has no system information program to start.
    DialogSeam::message(this, QMessageBox::NoIcon, windowTitle(), m_texts.LocalText(2104),
                        QMessageBox::Ok);
}
