#include "app/frmAbout.h"

#include "app/frmIcona.h"
#include "app/modMain.h"
#include "utility/DialogSeam.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace {
int twips(double value, const QWidget* widget)
{
    return qRound(value / 15.0 * widget->logicalDpiX() / 96.0);
}
} // namespace

frmAbout::frmAbout(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twips(5730, this), twips(2535, this));
    setWindowIcon(frmIcona::Instance().Icon());

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(frmIcona::Instance().picLogo());
    picIcon->setGeometry(twips(240, this), twips(240, this), twips(720, this), twips(720, this));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setPointSizeF(13.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setGeometry(twips(1200, this), twips(240, this), twips(4300, this), twips(480, this));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(twips(1200, this), twips(780, this), twips(4300, this), twips(300, this));

    cmdOK = new QPushButton(QStringLiteral("503"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setGeometry(twips(4200, this), twips(1500, this), twips(1300, this), twips(375, this));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    cmdSysInfo = new QPushButton(QStringLiteral("2102"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(twips(1200, this), twips(1500, this), twips(2800, this), twips(375, this));
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    LocalizeForm(this);
    const QString product = frmIcona::Instance().Caption();
    setWindowTitle(QLatin1Char(' ') + LocalText(2101) + product);
    lblTitle->setText(product);
    lblVersion->setText(LocalText(2103) + ProgramVersion());
}

QString frmAbout::ProgramVersion()
{
    return QStringLiteral("%1.%2.%3")
        .arg(TARNIX2_VERSION_MAJOR)
        .arg(TARNIX2_VERSION_MINOR)
        .arg(TARNIX2_VERSION_PATCH);
}

void frmAbout::StartSysInfo()
{
    // This platform has no system information program to start.
    DialogSeam::message(this, QMessageBox::NoIcon, windowTitle(),
                        QStringLiteral("System Information Is Unavailable At This Time"),
                        QMessageBox::Ok);
}
