#include "app/frmDialog.h"

#include "app/ProgramTexts.h"
#include "app/ToolkitTranslation.h"
#include "app/UserSettings.h"
#include "app/frmIcona.h"
#include "exchange/PortProbe.h"
#include "link/CommControl.h"
#include "link/NetworkAddress.h"
#include "link/PortTable.h"
#include "link/SerialPortList.h"
#include "program/AppPaths.h"
#include "program/ProgramSettings.h"
#include "utility/DialogSeam.h"
#include "utility/Ini.h"
#include "utility/InitDLL.h"
#include "utility/TwipsScale.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeView>

#include <optional>

namespace {

QString portName(int port)
{
    return QStringLiteral("COM") + QString::number(port);
}

// Between a port's name and its device in the list: "COM5 — /dev/ttyUSB0".
const QString DeviceSeparator = QStringLiteral(" \u2014 ");

// The port's number as typed ("5", "COM5", "com 5") or chosen from the list,
// the device shown beside it left out.
std::optional<int> portNumber(const QString& text)
{
    static const QRegularExpression port(QStringLiteral("^\\s*(?:COM\\s*)?([0-9]+)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = port.match(text.section(DeviceSeparator, 0, 0));
    bool ok = false;
    const int number = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

frmDialog::frmDialog(QWidget* owner, CommControl* control, ProgramTexts& texts,
                     UserSettings& settings)
    : QDialog(owner), m_control(control), m_texts(texts), m_settings(settings)
{
    m_control->setParent(this);
    setObjectName(QStringLiteral("frmDialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // One row taller than designed, for the fast-replies box above the buttons.
    setFixedSize(TwipsScale::ToPixels(0, 0, 4425, 5025, this).size());
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setWindowTitle(QStringLiteral("500"));

    gbDirWork = new QGroupBox(QStringLiteral("501"), this);
    gbDirWork->setObjectName(QStringLiteral("gbDirWork"));
    gbDirWork->setGeometry(TwipsScale::ToPixels(0, 0, 4395, 3255, this));
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QDir::rootPath());
    dirWork = new QTreeView(gbDirWork);
    dirWork->setObjectName(QStringLiteral("dirWork"));
    dirWork->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        dirWork->hideColumn(column);
    dirWork->header()->hide();
    dirWork->setGeometry(TwipsScale::ToPixels(120, 240, 4155, 2790, this));
    // The folders arrive in the background and push the selected one out of view:
    // the tree keeps it in view until the user works the tree.
    connect(m_folders, &QFileSystemModel::rowsInserted, this, &frmDialog::KeepSelectedFolderInView);
    connect(m_folders, &QFileSystemModel::layoutChanged, this,
            &frmDialog::KeepSelectedFolderInView);
    connect(m_folders, &QFileSystemModel::directoryLoaded, this,
            &frmDialog::KeepSelectedFolderInView);
    dirWork->installEventFilter(this);
    dirWork->viewport()->installEventFilter(this);

    auto* languageFrame = new QGroupBox(QStringLiteral("502"), this);
    languageFrame->setObjectName(QStringLiteral("gbLingua"));
    languageFrame->setGeometry(TwipsScale::ToPixels(0, 3360, 2655, 855, this));
    cmbLingua = new QComboBox(languageFrame);
    cmbLingua->setObjectName(QStringLiteral("cmbLingua"));
    cmbLingua->setGeometry(TwipsScale::ToPixels(180, 360, 2355, 315, this));

    auto* portFrame = new QGroupBox(QStringLiteral("505"), this);
    portFrame->setObjectName(QStringLiteral("gbCOMs"));
    portFrame->setGeometry(TwipsScale::ToPixels(2700, 3360, 1695, 855, this));
    cmbCOMs = new QComboBox(portFrame);
    cmbCOMs->setObjectName(QStringLiteral("cmbCOMs"));
    cmbCOMs->setEditable(true);
    cmbCOMs->setInsertPolicy(QComboBox::NoInsert);
    cmbCOMs->setGeometry(TwipsScale::ToPixels(120, 360, 1455, 315, this));
    connect(cmbCOMs, &QComboBox::editTextChanged, this, &frmDialog::ShowPortDevice);
    connect(cmbCOMs, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (const std::optional<int> port = portNumber(cmbCOMs->itemText(index)))
            cmbCOMs->setEditText(portName(*port));
    });

    chkFastReplies = new QCheckBox(QStringLiteral("506"), this);
    chkFastReplies->setObjectName(QStringLiteral("chkFastReplies"));
    chkFastReplies->setGeometry(TwipsScale::ToPixels(120, 4260, 4155, 315, this));

    cmdFindModule = new QPushButton(QStringLiteral("507"), this);
    cmdFindModule->setObjectName(QStringLiteral("cmdFindModule"));
    cmdFindModule->setGeometry(TwipsScale::ToPixels(120, 4590, 1515, 375, this));
    connect(cmdFindModule, &QPushButton::clicked, this, &frmDialog::FindModule);

    OKButton = new QPushButton(QStringLiteral("503"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setGeometry(TwipsScale::ToPixels(1740, 4590, 1215, 375, this));
    connect(OKButton, &QPushButton::clicked, this, &frmDialog::Ok);
    CancelButton = new QPushButton(QStringLiteral("504"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(TwipsScale::ToPixels(3060, 4590, 1215, 375, this));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    FillSettingsDialog();
}

frmDialog::~frmDialog() = default;

void frmDialog::FillSettingsDialog()
{
    setWindowIcon(frmIcona::Instance().Icon());
    m_texts.LocalizeForm(this);
    const QList<int16_t> ports = FindSerialPorts();

    const int languages = ProgramTexts::BlockZeroText(0).toInt();
    cmbLingua->clear();
    for (int id = 1; id <= languages; ++id)
        cmbLingua->addItem(ProgramTexts::BlockZeroText(id));
    // What the adapters say of themselves, by device.
    QHash<QString, QString> descriptions;
    const QList<SerialPortEntry> available = SerialPortList::Available(ProgramSettings::PortMap());
    for (const SerialPortEntry& entry : available)
        if (entry.port)
            descriptions.insert(PortTable::Device(entry.port, ProgramSettings::PortMap()),
                                entry.Description());
    for (int16_t port : ports) {
        const QString device = PortTable::Device(port, ProgramSettings::PortMap());
        AddPort(port, device, descriptions.value(device));
    }
    // The settings' network ports, which are not tried: a host away would hold the
    // dialog up.
    for (const SerialPortEntry& entry : available)
        if (entry.port > PortTable::LastFixedPort && NetworkAddress::IsNetwork(entry.device))
            AddPort(entry.port, entry.device, QString());
    // The drop-down list is as wide as its entries need; the box keeps the port's
    // name alone (its device is in the tooltip), so nothing is cut off.
    QAbstractItemView* list = cmbCOMs->view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                          list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
    cmbLingua->setCurrentIndex(m_texts.LanguageIndex());
    // A network port shows its address, as it was typed.
    const int16_t port = m_settings.GetComPort();
    const QString current = PortTable::Device(port, ProgramSettings::PortMap());
    cmbCOMs->setEditText(NetworkAddress::IsNetwork(current) ? current : portName(port));
    chkFastReplies->setChecked(m_settings.FastReplies());
    ShowPortDevice();
    const QString workDir = m_settings.WorkDir();
    if (!workDir.isEmpty() && QFileInfo(workDir).isDir())
        SelectFolder(workDir);
    else
        SelectFolder(QDir::currentPath());
}

void frmDialog::AddPort(int16_t port, const QString& device, const QString& description)
{
    QString text = portName(port) + DeviceSeparator + device;
    if (!description.isEmpty())
        text += DeviceSeparator + description;
    cmbCOMs->addItem(text, int(port));
    cmbCOMs->setItemData(cmbCOMs->count() - 1, device, Qt::ToolTipRole);
}

void frmDialog::FindModule()
{
    QList<SerialPortEntry> entries;
    for (int index = 0; index < cmbCOMs->count(); ++index) {
        SerialPortEntry entry;
        entry.port = int16_t(cmbCOMs->itemData(index).toInt());
        entry.device = PortTable::Device(entry.port, ProgramSettings::PortMap());
        entries << entry;
    }
    cmdFindModule->setEnabled(false);
    PortProbe probe;
    const QList<PortProbe::Result> results = probe.Run(entries);
    cmdFindModule->setEnabled(true);
    for (int index = 0; index < results.size(); ++index) {
        if (results.at(index).answer == PortProbe::Result::Answer::Module) {
            cmbCOMs->setCurrentIndex(index);
            cmbCOMs->setEditText(portName(results.at(index).entry.port));
            return;
        }
    }
    DialogSeam::message(this, QMessageBox::Information, windowTitle(), m_texts.LocalText(4107));
}

QList<int16_t> frmDialog::FindSerialPorts()
{
    // A setting the control refuses is skipped.
    const auto attempt = [](const auto& step) {
        try {
            step();
        } catch (const CommError&) {
        }
    };
    attempt([&] { m_control->setSettings(QStringLiteral("9600,N,8,1")); });
    attempt([&] { m_control->setInputLen(0); });
    attempt([&] { m_control->setRThreshold(1); });
    attempt([&] { m_control->setSThreshold(0); });
    attempt([&] { m_control->setInputMode(0); });
    QList<int16_t> ports;
    for (int16_t port = 1; port <= PortTable::LastFixedPort; ++port)
        if (TryOpenPort(port))
            ports << port;
    return ports;
}

bool frmDialog::TryOpenPort(int16_t port)
{
    try {
        m_control->setCommPort(port);
        m_control->setPortOpen(true);
        m_control->setPortOpen(false);
        return true;
    } catch (const CommError&) {
        return false;
    }
}

QString frmDialog::SelectedFolder() const
{
    return QDir::toNativeSeparators(m_folders->filePath(dirWork->currentIndex()));
}

void frmDialog::SelectFolder(const QString& folder)
{
    const QModelIndex index = m_folders->index(QDir::cleanPath(folder));
    dirWork->setCurrentIndex(index);
    m_followedFolder = index;
    KeepSelectedFolderInView();
}

void frmDialog::KeepSelectedFolderInView()
{
    if (m_followedFolder.isValid() && dirWork->currentIndex() == m_followedFolder)
        dirWork->scrollTo(m_followedFolder, QAbstractItemView::PositionAtCenter);
}

bool frmDialog::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel: m_followedFolder = QPersistentModelIndex(); break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmDialog::ShowPortDevice()
{
    if (NetworkAddress::IsNetwork(cmbCOMs->currentText())) {
        cmbCOMs->setToolTip(cmbCOMs->currentText().trimmed());
        return;
    }
    const std::optional<int> port = portNumber(cmbCOMs->currentText());
    cmbCOMs->setToolTip(port ? PortTable::Device(int16_t(*port), ProgramSettings::PortMap())
                             : QString());
}

int16_t frmDialog::NetworkPort(const QString& address)
{
    const PortTable::PortMap ports = ProgramSettings::PortMap();
    for (int16_t port = PortTable::FirstPort; port <= PortTable::LastPort; ++port)
        if (ports(port).trimmed() == address)
            return port;
    for (int16_t port = PortTable::LastFixedPort + 1; port <= PortTable::LastPort; ++port) {
        if (!ports(port).trimmed().isEmpty())
            continue;
        // The user's first settings file starts from the preset, as SaveSettings does.
        Ini settings;
        settings.setFile(AppPaths::UserSettingsFile());
        if (!settings.WriteKeys({{QStringLiteral("PORTS"), portName(port), address}},
                                AppPaths::SettingsFile()))
            return 0;
        return port;
    }
    return 0;
}

void frmDialog::Ok()
{
    const QString typed = cmbCOMs->currentText().trimmed();
    const bool network = NetworkAddress::IsNetwork(typed);
    const std::optional<int> number =
        network
            ? (NetworkAddress::Parse(typed) ? std::optional<int>(NetworkPort(typed)) : std::nullopt)
            : portNumber(typed);
    const int port = number.value_or(0);
    const bool portValid = number && port >= PortTable::FirstPort && port <= PortTable::LastPort;

    const auto language = int16_t(cmbLingua->currentIndex());
    m_texts.SetLanguageIndex(language);
    // Messages shown from now on follow the new language, the library's included.
    InitDLL::Default().setLingua(EnumLingue(language));
    ToolkitTranslation::Apply(language);
    if (portValid)
        m_settings.SetComPort(int16_t(port));
    m_settings.SetFastReplies(chkFastReplies->isChecked());
    const QString folder = SelectedFolder();
    if (!folder.isEmpty())
        m_settings.SetWorkDir(folder);
    if (!portValid)
        DialogSeam::message(this, QMessageBox::Warning, windowTitle(),
                            network ? m_texts.LocalText(4101) + QStringLiteral("\r\n") +
                                          m_texts.LocalText(90)
                                    : m_texts.LocalText(90));
    accept();
}
