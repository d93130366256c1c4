#include "app/frmDialog.h"

#include "app/ProgramTexts.h"
#include "app/ToolkitTranslation.h"
#include "app/UserSettings.h"
#include "app/frmIcona.h"
#include "exchange/LinkFaultText.h"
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
#include <QLineEdit>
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

// Texts of the string table.
constexpr int SettingsNotWrittenText = 62;
constexpr int InvalidPortText = 90;
constexpr int InvalidAddressText = 4101;
constexpr int NoModuleText = 4107;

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
    // One row taller than designed, for the fast-replies box above the buttons, and
    // wider, for a port box that shows a network address whole.
    setFixedSize(TwipsScale::ToPixels(0, 0, 5625, 5025, this).size());
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setWindowTitle(QStringLiteral("500"));

    gbDirWork = new QGroupBox(QStringLiteral("501"), this);
    gbDirWork->setObjectName(QStringLiteral("gbDirWork"));
    gbDirWork->setGeometry(TwipsScale::ToPixels(0, 0, 5595, 3255, this));
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QDir::rootPath());
    dirWork = new QTreeView(gbDirWork);
    dirWork->setObjectName(QStringLiteral("dirWork"));
    dirWork->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        dirWork->hideColumn(column);
    dirWork->header()->hide();
    dirWork->setGeometry(TwipsScale::ToPixels(120, 240, 5355, 2790, this));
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
    // The port box is wider than designed, the language list narrower: the box
    // shows network addresses and device paths, the list the languages' short names.
    languageFrame->setGeometry(TwipsScale::ToPixels(0, 3360, 1575, 855, this));
    cmbLingua = new QComboBox(languageFrame);
    cmbLingua->setObjectName(QStringLiteral("cmbLingua"));
    cmbLingua->setGeometry(TwipsScale::ToPixels(120, 360, 1335, 315, this));

    auto* portFrame = new QGroupBox(QStringLiteral("505"), this);
    portFrame->setObjectName(QStringLiteral("gbCOMs"));
    portFrame->setGeometry(TwipsScale::ToPixels(1620, 3360, 3975, 855, this));
    cmbCOMs = new QComboBox(portFrame);
    cmbCOMs->setObjectName(QStringLiteral("cmbCOMs"));
    cmbCOMs->setEditable(true);
    cmbCOMs->setInsertPolicy(QComboBox::NoInsert);
    cmbCOMs->setGeometry(TwipsScale::ToPixels(120, 360, 3735, 315, this));
    connect(cmbCOMs, &QComboBox::editTextChanged, this, &frmDialog::ShowPortDevice);
    connect(cmbCOMs, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (const std::optional<int> port = portNumber(cmbCOMs->itemText(index)))
            cmbCOMs->setEditText(PortShown(int16_t(*port)));
    });

    chkFastReplies = new QCheckBox(QStringLiteral("506"), this);
    chkFastReplies->setObjectName(QStringLiteral("chkFastReplies"));
    chkFastReplies->setGeometry(TwipsScale::ToPixels(120, 4260, 5355, 315, this));

    cmdFindModule = new QPushButton(QStringLiteral("507"), this);
    cmdFindModule->setObjectName(QStringLiteral("cmdFindModule"));
    cmdFindModule->setGeometry(TwipsScale::ToPixels(120, 4590, 1515, 375, this));
    connect(cmdFindModule, &QPushButton::clicked, this, &frmDialog::FindModule);

    OKButton = new QPushButton(QStringLiteral("503"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setGeometry(TwipsScale::ToPixels(2940, 4590, 1215, 375, this));
    connect(OKButton, &QPushButton::clicked, this, &frmDialog::Ok);
    CancelButton = new QPushButton(QStringLiteral("504"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(TwipsScale::ToPixels(4260, 4590, 1215, 375, this));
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
    // A first start offers a port that exists rather than the default, where the
    // default is not among them.
    int16_t port = m_settings.GetComPort();
    if (!m_settings.ComPortChosen() && !ports.isEmpty() && !ports.contains(port))
        port = ports.first();
    cmbCOMs->setEditText(PortShown(port));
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
    // The dialog goes on while the ports answer.
    m_probe = new PortProbe(this);
    connect(m_probe, &PortProbe::finished, this, &frmDialog::ModuleFound, Qt::QueuedConnection);
    m_probe->Start(entries);
}

void frmDialog::ModuleFound()
{
    const QList<PortProbe::Result> results = m_probe->Results();
    m_probe->deleteLater();
    m_probe = nullptr;
    cmdFindModule->setEnabled(true);
    for (const PortProbe::Result& result : results) {
        const int index = cmbCOMs->findData(int(result.entry.port));
        if (result.answer == PortProbe::Result::Answer::Module && index >= 0) {
            cmbCOMs->setCurrentIndex(index);
            cmbCOMs->setEditText(PortShown(result.entry.port));
            return;
        }
    }
    // Ports that did not open say why, each by its name.
    QStringList lines{m_texts.LocalText(NoModuleText)};
    for (const PortProbe::Result& result : results)
        if (result.answer == PortProbe::Result::Answer::NotOpened)
            lines << LinkFaultText::LogLine(result.fault,
                                            [this](int id) { return m_texts.LocalText(id); });
    DialogSeam::message(this, QMessageBox::Information, windowTitle(),
                        lines.join(QStringLiteral("\r\n")));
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

QString frmDialog::PortShown(int16_t port) const
{
    // A port beyond the fixed table stands for the device or address it was
    // given as, which the user typed; its number was never the user's.
    QString device = PortTable::Device(port, ProgramSettings::PortMap());
    if (NetworkAddress::IsNetwork(device) || (port > PortTable::LastFixedPort && !device.isEmpty()))
        return device;
    return portName(port);
}

int16_t frmDialog::MappedPort(const QString& device)
{
    const PortTable::PortMap ports = ProgramSettings::PortMap();
    for (int16_t port = PortTable::FirstPort; port <= PortTable::LastPort; ++port)
        if (PortTable::Device(port, ports) == device)
            return port;
    for (int16_t port = PortTable::LastFixedPort + 1; port <= PortTable::LastPort; ++port) {
        if (!ports(port).trimmed().isEmpty())
            continue;
        // The user's first settings file starts from the preset, as SaveSettings does.
        Ini settings;
        settings.setFile(AppPaths::UserSettingsFile());
        if (!settings.WriteKeys({{QStringLiteral("PORTS"), portName(port), device}},
                                AppPaths::SettingsFile()))
            return 0;
        return port;
    }
    return 0;
}

void frmDialog::Ok()
{
    // What --port takes: a port number, a device path or a network address.
    const QString typed = cmbCOMs->currentText().trimmed();
    int port = 0;
    int refusal = InvalidPortText;
    if (const std::optional<int> number = portNumber(typed)) {
        port = *number;
    } else if (NetworkAddress::IsNetwork(typed)) {
        refusal = InvalidAddressText;
        if (NetworkAddress::Parse(typed)) {
            port = MappedPort(typed);
            refusal = SettingsNotWrittenText;
        }
    } else if (typed.contains(QLatin1Char('/'))) {
        port = MappedPort(typed);
        refusal = SettingsNotWrittenText;
    }
    // A refused port leaves the dialog open, with nothing applied, for the user
    // to write it again or cancel.
    if (port < PortTable::FirstPort || port > PortTable::LastPort) {
        DialogSeam::message(this, QMessageBox::Warning, windowTitle(), m_texts.LocalText(refusal));
        cmbCOMs->setFocus();
        cmbCOMs->lineEdit()->selectAll();
        return;
    }

    const auto language = int16_t(cmbLingua->currentIndex());
    m_texts.SetLanguageIndex(language);
    // Messages shown from now on follow the new language, the library's included.
    InitDLL::Default().setLingua(EnumLingue(language));
    ToolkitTranslation::Apply(language);
    m_settings.ChooseComPort(int16_t(port));
    m_settings.SetFastReplies(chkFastReplies->isChecked());
    const QString folder = SelectedFolder();
    if (!folder.isEmpty())
        m_settings.SetWorkDir(folder);
    accept();
}
