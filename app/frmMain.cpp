#include "app/frmMain.h"

#include "app/EventLog.h"
#include "app/ManualOpener.h"
#include "app/ModuleComparison.h"
#include "app/ProgramTexts.h"
#include "app/ReportPrinter.h"
#include "app/ToolbarPictures.h"
#include "app/UserSettings.h"
#include "app/frmAbout.h"
#include "app/frmDialog.h"
#include "app/frmIcona.h"
#include "app/frmLoopCheck.h"
#include "editor/ctlR570_2.h"
#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "link/SerialPortControl.h"
#include "program/ProgramSettings.h"
#include "program/ProjectDocument.h"
#include "trend/TrendRun.h"
#include "trend/TrendWindow.h"
#include "utility/DesktopSeam.h"
#include "utility/DialogSeam.h"
#include "utility/InitDLL.h"
#include "utility/TwipsScale.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// How long a job's note stays in the status bar, in milliseconds.
constexpr int NoticeTime = 5000;
// About how long the desktop takes to show the manual.
constexpr int ManualStartTime = 1500;
constexpr int OpeningManualText = 4454;
// The widest a recent project's path is shown in the File menu, in pixels.
constexpr int RecentPathWidth = 400;

struct MenuEntry {
    const char* name;
    const char* caption; // a text identifier, or "-" for a separator
};

} // namespace

frmMain::frmMain(ProgramTexts& texts, UserSettings& settings, ProjectDocument& document,
                 EventLog& log, SerialPortControl& serial, ModuleSession& session, QWidget* parent)
    : QMainWindow(parent), m_texts(texts), m_settings(settings), m_document(document), m_log(log),
      m_comm(&serial), m_exchange(&session.Exchange())
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    m_pictures = ToolbarPictures();
    BuildMenus();
    BuildToolbar();
    BuildStatusBar();

    auto* central = new QWidget(this);
    m_moduleList = new QComboBox(central);
    m_moduleList->setObjectName(QStringLiteral("cmbListaModuli"));
    m_moduleList->hide();
    m_editor = new ctlR570_2(m_host, central);
    m_editor->setObjectName(QStringLiteral("ctlR570_2"));
    m_editor->SetSession(&session);
    // The run is kept whether the window is open or not, so opening it shows the
    // test from its start.
    m_trendRun = new TrendRun(
        *m_exchange, [this] { return m_editor->TestModeScale(); }, this);
    m_editor->move(0, 0);
    m_editor->hide();
    // On a screen smaller than the design's area (a small screen, a large scale)
    // the editor scrolls, so that every control can still be reached.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("editorScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(central);
    setCentralWidget(scroll);
    connect(m_moduleList, &QComboBox::currentIndexChanged, this, &frmMain::ModuleListChanged);
    connect(&m_document, &ProjectDocument::modifiedChanged, this, &frmMain::ShowModifiedMark);
    connect(m_editor, &ctlR570_2::TestModeChanged, this, &frmMain::EnableDeviceCommands);
    connect(m_editor, &ctlR570_2::LavoroFinito, this, [this] { EnableDeviceCommands(true); });
    connect(m_editor, &ctlR570_2::JobNotice, this,
            [this](const QString& text) { statusBar()->showMessage(text, NoticeTime); });
    connect(m_editor, &ctlR570_2::WaitingForModule, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });

    connect(m_editor, &ctlR570_2::panelToggled, this, &frmMain::FitEditor);
    FitEditor();
}

void frmMain::FitEditor()
{
    // The design's area, and the transfer curve's panel beside it.
    m_editor->resize(TwipsScale::ToPixels(0, 0, 10635, 9135, this).size() +
                     QSize(m_editor->PanelWidth(), 0));
    m_editor->parentWidget()->setMinimumSize(m_editor->size());
    // The window's size counts its frame and caption as well: it grows where the
    // menus, toolbar and status bar of this platform need more room than that, so
    // the whole editor is in view wherever the screen has the room. The window's
    // size hint counts them when the scroll area must show the whole editor; the
    // layout holds the window to its last minimum size until it is run again.
    centralWidget()->setMinimumSize(m_editor->size());
    layout()->activate();
    QSize wanted = TwipsScale::ToPixels(0, 0, 10620, 9930, this).size().expandedTo(sizeHint());
    centralWidget()->setMinimumSize(0, 0);
    layout()->activate();
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() -
                                  (frameGeometry().size() - size()));
    resize(wanted);
}

frmMain::~frmMain()
{
    // The port goes with the window, though the program keeps its exchange.
    m_exchange->SetPort(m_exchange->Port());
}

void frmMain::BuildMenus()
{
    static const MenuEntry file[] = {
        {"mnuFileNuovo", "101"},     {"mnuFileApri", "102"}, {"mnuFileSalva", "103"},
        {"mnuFileSalvaNome", "104"}, {"mnuFileConfronta", "108"}, {"mnuFileSep1", "-"},
        {"mnuFileStampaProprieta", "105"},
        {"mnuFileStampa", "106"},    {"mnuFileSep2", "-"},   {"mnuFileEsci", "107"}};
    static const MenuEntry config[] = {
        {"mnuImpostazioni", "201"}, {"mnuConfigSep1", "-"}, {"chkLogger", "202"}};
    static const MenuEntry tools[] = {{"mnuUpload", "301"},
                                      {"mnuDownload", "302"},
                                      {"mnuConfronta", "303"},
                                      {"mnuVerificaAnello", "305"},
                                      {"mnuStrumentiSep1", "-"},
                                      {"mnuTrend", "304"}};
    static const MenuEntry help[] = {
        {"mnuManuale", "401"}, {"mnuHelpSep1", "-"}, {"mnuAbout", "402"}};

    auto addMenu = [this](const char* name, const char* caption, auto& items) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        for (const MenuEntry& item : items) {
            QAction* action = QLatin1String(item.caption) == QLatin1String("-")
                                  ? menu->addSeparator()
                                  : menu->addAction(QString::fromLatin1(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
        }
    };
    addMenu("mnuFile", "100", file);
    addMenu("mnuConfig", "200", config);
    addMenu("mnuStrumenti", "300", tools);
    addMenu("mnuHelp", "400", help);
    BuildRecentMenu();

    // The platform's standard keys; Download and Upload get function keys that no
    // text box of the editor takes for itself. Where the platform has no key for
    // Save As or to quit, the desktops' usual one stands in.
    const auto standard = [](QKeySequence::StandardKey key, const QKeySequence& otherwise = {}) {
        const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
        return keys.isEmpty() ? QList<QKeySequence>{otherwise} : keys;
    };
    const std::pair<const char*, QList<QKeySequence>> keys[] = {
        {"mnuFileNuovo", standard(QKeySequence::New)},
        {"mnuFileApri", standard(QKeySequence::Open)},
        {"mnuFileSalva", standard(QKeySequence::Save)},
        {"mnuFileSalvaNome",
         standard(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))},
        {"mnuFileStampa", standard(QKeySequence::Print)},
        {"mnuFileEsci", standard(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q))},
        {"mnuManuale", standard(QKeySequence::HelpContents)},
        {"mnuDownload", {QKeySequence(Qt::Key_F5)}},
        {"mnuUpload", {QKeySequence(Qt::Key_F6)}}};
    for (const auto& [name, sequences] : keys)
        MenuItem(QString::fromLatin1(name))->setShortcuts(sequences);

    connect(MenuItem("mnuFileNuovo"), &QAction::triggered, this, &frmMain::New);
    connect(MenuItem("mnuFileApri"), &QAction::triggered, this, &frmMain::Open);
    connect(MenuItem("mnuFileSalva"), &QAction::triggered, this, [this] { Save(); });
    connect(MenuItem("mnuFileSalvaNome"), &QAction::triggered, this, [this] { SaveAs(); });
    connect(MenuItem("mnuFileConfronta"), &QAction::triggered, this, &frmMain::CompareWithProject);
    connect(MenuItem("mnuFileEsci"), &QAction::triggered, this, &frmMain::Exit);
    connect(MenuItem("chkLogger"), &QAction::triggered, this, &frmMain::ShowLogger);
    connect(MenuItem("mnuManuale"), &QAction::triggered, this, &frmMain::Manual);
    connect(MenuItem("mnuAbout"), &QAction::triggered, this, &frmMain::About);
    connect(MenuItem("mnuImpostazioni"), &QAction::triggered, this, &frmMain::Settings);
    connect(MenuItem("mnuTrend"), &QAction::triggered, this, &frmMain::ShowTrend);
    connect(MenuItem("mnuDownload"), &QAction::triggered, this, [this] {
        if (m_current)
            m_current->Download();
    });
    connect(MenuItem("mnuUpload"), &QAction::triggered, this, [this] {
        if (m_current)
            m_current->Upload();
    });
    connect(MenuItem("mnuConfronta"), &QAction::triggered, this, &frmMain::CompareWithModule);
    connect(MenuItem("mnuVerificaAnello"), &QAction::triggered, this, &frmMain::ShowLoopCheck);

    m_printer = new ReportPrinter(this, m_host);
    connect(MenuItem("mnuFileStampa"), &QAction::triggered, m_printer, &ReportPrinter::Print);
    connect(MenuItem("mnuFileStampaProprieta"), &QAction::triggered, m_printer,
            [this] { m_printer->Setup(); });
}

void frmMain::BuildRecentMenu()
{
    auto* file = findChild<QMenu*>(QStringLiteral("mnuFile"));
    QAction* exit = MenuItem(QStringLiteral("mnuFileEsci"));
    for (int slot = 0; slot < RecentProjects::Size; ++slot) {
        auto* action = new QAction(file);
        action->setObjectName(QStringLiteral("mnuFileRecente%1").arg(slot + 1));
        file->insertAction(exit, action);
        // The path is taken at the click: saving at the question may reorder the list.
        connect(action, &QAction::triggered, this,
                [this, slot] { OpenRecent(m_settings.Recent().Paths().value(slot)); });
        m_recent.append(action);
    }
    m_recentSeparator = file->insertSeparator(exit);
    m_recentSeparator->setObjectName(QStringLiteral("mnuFileSep3"));
    ShowRecentProjects();
}

void frmMain::ShowRecentProjects()
{
    const QStringList& paths = m_settings.Recent().Paths();
    const QFontMetrics metrics(font());
    for (int slot = 0; slot < m_recent.size(); ++slot) {
        QAction* action = m_recent.at(slot);
        const QString path = QDir::toNativeSeparators(paths.value(slot));
        QString shown = metrics.elidedText(path, Qt::ElideMiddle, RecentPathWidth);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        action->setText(path.isEmpty() ? QString()
                                       : QStringLiteral("&%1 %2").arg(slot + 1).arg(shown));
        action->setStatusTip(path);
        action->setVisible(!path.isEmpty());
    }
    m_recentSeparator->setVisible(!paths.isEmpty());
}

void frmMain::BuildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("tb"));
    m_toolbar->setObjectName(QStringLiteral("tb"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    struct Button {
        const char* key; // empty for a separator
        const char* picture;
        int tooltip; // text identifier, looked up once the language is known
    };
    static const Button buttons[] = {{"New", "New", 600},
                                     {"Open", "Open", 601},
                                     {"Save", "Save", 602},
                                     {"", "", 0},
                                     {"Print", "Print", 603},
                                     {"", "", 0},
                                     {"Download", "Dowload", 604},
                                     {"Upload", "Upload", 605},
                                     {"", "", 0},
                                     {"Exit", "Exit", 606}};
    for (const Button& button : buttons) {
        const QString key = QString::fromLatin1(button.key);
        if (key.isEmpty()) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* action = m_toolbar->addAction(Picture(QString::fromLatin1(button.picture)), key);
        action->setObjectName(QStringLiteral("tb") + key);
        m_tooltips.insert(action, button.tooltip);
        connect(action, &QAction::triggered, this, [this, key] { ToolbarClick(key); });
        m_buttons.insert(key, action);
    }
}

void frmMain::BuildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("sb"));
    m_pathPanel = new QLabel(this);
    m_pathPanel->setObjectName(QStringLiteral("sbPath"));
    m_datePanel = new QLabel(this);
    m_timePanel = new QLabel(this);
    statusBar()->addWidget(m_pathPanel, 1);
    statusBar()->addPermanentWidget(m_datePanel);
    statusBar()->addPermanentWidget(m_timePanel);
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &frmMain::UpdateClock);
    m_clock->start(1000);
    UpdateClock();
}

void frmMain::UpdateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_datePanel->setText(LocaleLingua().toString(now.date(), QLocale::ShortFormat));
    m_timePanel->setText(LocaleLingua().toString(now.time(), QLocale::ShortFormat));
}

void frmMain::InitMainWindow()
{
    setWindowIcon(frmIcona::Instance().Icon());
    setWindowTitle(QLatin1Char(' ') + frmIcona::Instance().Caption());
    m_texts.LocalizeForm(this);
    for (auto it = m_tooltips.cbegin(); it != m_tooltips.cend(); ++it)
        it.key()->setToolTip(m_texts.LocalText(it.value()));
    // The library's own windows and messages speak the program's language.
    InitDLL::Default().setLingua(EnumLingue(m_texts.LanguageIndex()));

    m_moduleList->addItem(frmIcona::Instance().lblModulo());
    m_moduleList->setCurrentIndex(0);

    m_log.Open(m_texts.LocalText(83));

    SetCurrentProjectPath(m_settings.UntitledPath());
    ShowRecentProjects();

    // The platform's window made now, so that its frame counts when the window
    // is sized to the screen's room.
    winId();
    FitEditor();
    // Centred, its title bar and menus never above or left of the screen's room.
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        const QSize frame = frameGeometry().size();
        move(room.left() + std::max(0, (room.width() - frame.width()) / 2),
             room.top() + std::max(0, (room.height() - frame.height()) / 2));
    }
}

void frmMain::Relocalize()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        m_texts.LocalizeForm(window);
    for (auto it = m_tooltips.cbegin(); it != m_tooltips.cend(); ++it)
        it.key()->setToolTip(m_texts.LocalText(it.value()));
    m_log.SetTitle(m_texts.LocalText(83));
    if (m_current)
        m_current->Relabel();
    if (m_trend)
        m_trend->Relabel();
}

void frmMain::ModuleListChanged(int index)
{
    if (m_current)
        m_current->hide();
    m_current = CreateModuleEditor(m_moduleList->itemText(index));
    if (m_current) {
        m_current->show();
        m_current->Init();
    }
}

ctlR570_2* frmMain::CreateModuleEditor(const QString& modelName) const
{
    return modelName == QLatin1String("R570UNI2") ? m_editor : nullptr;
}

void frmMain::SetCurrentProjectPath(const QString& path)
{
    m_document.SetCurrentProjectPath(path);
    m_pathPanel->setText(path);
}

void frmMain::ShowModifiedMark(bool modified)
{
    QString caption = windowTitle();
    if (caption.contains(QStringLiteral(" *")))
        caption.truncate(caption.indexOf(QStringLiteral(" *")));
    setWindowTitle(modified ? caption + QStringLiteral(" *") : caption);
}

void frmMain::SetComPort(int16_t port)
{
    m_settings.SetComPort(port);
    // The next exchange opens a new channel on the new port.
    m_exchange->SetPort(port);
}

QString frmMain::StatusPath() const
{
    return m_pathPanel->text();
}

QAction* frmMain::MenuItem(const QString& name) const
{
    return findChild<QAction*>(name);
}

QAction* frmMain::ToolbarButton(const QString& key) const
{
    return m_buttons.value(key);
}

void frmMain::EnableDeviceCommands(bool enabled)
{
    for (const char* name : {"mnuDownload", "mnuUpload", "mnuConfronta", "mnuImpostazioni"})
        MenuItem(QString::fromLatin1(name))->setEnabled(enabled);
    m_buttons.value(QStringLiteral("Download"))->setEnabled(enabled);
    m_buttons.value(QStringLiteral("Upload"))->setEnabled(enabled);
}

void frmMain::CompareWithModule()
{
    ctlR570_2* editor = m_current;
    if (!editor || !editor->ReadyForJob())
        return;
    const ctlR570_2::UploadCoding coding = editor->CodeUpload();
    if (coding.failedStep >= 0) {
        DialogSeam::message(
            this, QMessageBox::Critical, QStringLiteral("Tarnix2"),
            m_texts.LocalText(91).arg(editor->UploadFieldOf(coding.failedStep).caption));
        return;
    }
    EnableDeviceCommands(false);
    // The comparison reads over the program's one line: a job already on it (test
    // mode started meanwhile) makes it end as Busy, with nothing sent.
    auto* comparison =
        new ModuleComparison(this, m_host, *m_exchange, m_document.Edited());
    connect(comparison, &ModuleComparison::finished, this, [this, comparison] {
        EnableDeviceCommands(true);
        comparison->deleteLater();
    });
    m_editor->WaitForModule();
    comparison->Start();
}

void frmMain::ToolbarClick(const QString& key)
{
    if (!m_current) {
        DialogSeam::message(this, QMessageBox::NoIcon, QStringLiteral("Tarnix2"),
                            QStringLiteral("Error! Selected Module is NOTHING! (") + key +
                                QLatin1Char(')'),
                            QMessageBox::Ok);
        return;
    }
    if (key == QLatin1String("New"))
        New();
    else if (key == QLatin1String("Open"))
        Open();
    else if (key == QLatin1String("Save"))
        Save();
    else if (key == QLatin1String("Print"))
        m_printer->Print();
    else if (key == QLatin1String("Download")) {
        EnableDeviceCommands(false);
        m_current->Download();
    } else if (key == QLatin1String("Upload")) {
        EnableDeviceCommands(false);
        m_current->Upload();
    } else if (key == QLatin1String("Exit"))
        Exit();
}

void frmMain::ShowLogger()
{
    m_log.Show();
}

void frmMain::Manual()
{
    const QString language = ProgramTexts::BlockZeroText(m_texts.LanguageIndex() + 1);
    if (language.isEmpty()) {
        DialogSeam::message(this, QMessageBox::Information, QStringLiteral("Tarnix2"),
                            QStringLiteral("Error!"));
        return;
    }
    const ManualOpener manual =
        ManualOpener::ForLanguage(m_texts.LanguageIndex(), language + QStringLiteral(".chm"));
    // The desktop takes a moment to bring up the viewer or the browser, and
    // tells nothing when it has: the wait is shown for about that long.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    statusBar()->showMessage(m_texts.LocalText(OpeningManualText), ManualStartTime);
    const ManualOpened opened = manual.Open();
    if (opened != ManualOpened::Nothing) {
        QTimer::singleShot(ManualStartTime, this, [] { QApplication::restoreOverrideCursor(); });
        return;
    }
    QApplication::restoreOverrideCursor();
    statusBar()->clearMessage();
    DialogSeam::message(this, QMessageBox::Information, QStringLiteral("Tarnix2"),
                        m_texts.LocalText(97).arg(QDir::toNativeSeparators(manual.HelpFile()),
                                                  QDir::toNativeSeparators(manual.StartPage())));
}

void frmMain::Settings()
{
    const int language = m_texts.LanguageIndex();
    frmDialog dialog(this, new SerialPortControl(nullptr, ProgramSettings::PortMap()), m_texts,
                     m_settings);
    DialogSeam::exec(&dialog);
    // Every open window takes a new language at once.
    if (m_texts.LanguageIndex() != language)
        Relocalize();
    // The next exchange takes the port chosen; a channel kept from a failed job
    // goes on with the new choice of fast replies.
    if (m_exchange->Port() != m_settings.GetComPort())
        m_exchange->SetPort(m_settings.GetComPort());
    m_exchange->SetFastReplies(m_settings.FastReplies());
}

void frmMain::About()
{
    frmAbout about(this, m_texts);
    DialogSeam::exec(&about);
}

frmLoopCheck* frmMain::ShowLoopCheck()
{
    if (!m_loopCheck) {
        m_loopCheck = new frmLoopCheck(this, m_host, m_host, *m_exchange);
        // The line is the check's while it runs: the other device commands wait.
        connect(m_loopCheck, &frmLoopCheck::running, this,
                [this](bool on) { EnableDeviceCommands(!on); });
    }
    m_loopCheck->show();
    m_loopCheck->raise();
    return m_loopCheck;
}

TrendWindow* frmMain::ShowTrend()
{
    if (!m_trend)
        m_trend = new TrendWindow(*m_trendRun, m_host, this);
    m_trend->show();
    m_trend->raise();
    m_trend->activateWindow();
    return m_trend;
}

void frmMain::Exit()
{
    close();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!AskBeforeReplacing()) {
        event->ignore();
        return;
    }
    // The module's output is never left under manual control by a closed program.
    if (m_current)
        m_current->EndTestBeforeClosing();
    m_settings.SaveSettings();
    event->accept();
    // Every other window of the program goes too, the most recent first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (*it != this)
            (*it)->close();
    // The log and the product's identity go with the window.
    m_log.Close();
    frmIcona::Destroy();
}
