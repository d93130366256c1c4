#pragma once

#include "app/ProgramTexts.h"
#include "app/UserSettings.h"
#include "app/frmMain.h"
#include "editor/ctlDIP_Integer.h"
#include "editor/ctlR570_2.h"
#include "program/AppPaths.h"
#include "program/ProjectDocument.h"
#include "support/ProgramFixture.h"
#include "support/ProgramLog.h"
#include "support/ScriptedDialogs.h"
#include "support/VirtualModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <memory>

// The whole program in a folder of its own, its message boxes answered by a
// script, with the virtual module on a fresh pty behind the program's port.
class ModuleBench {
public:
    ModuleBench() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Starts the program, then the module with these options on the program's port.
    bool start(const QStringList& moduleArguments)
    {
        program.start();
        editor = program.window()->CurrentEditor();
        return editor && startModule(moduleArguments);
    }

    // A new module (the old one stopped) on the same port number.
    bool startModule(const QStringList& moduleArguments)
    {
        module = std::make_unique<VirtualModule>(moduleArguments);
        if (!module->start() || !module->mapPort(port(), AppPaths::SettingsFile())) {
            qWarning() << module->errorString();
            return false;
        }
        return true;
    }

    // A text of the program's language.
    QString text(int id) const { return program.texts().LocalText(id); }
    // The program's serial port.
    int16_t port() const { return program.userSettings().GetComPort(); }

    // The texts of the program's log entries so far, each line as written but for
    // the carriage returns an entry of several lines holds.
    QStringList log() const
    {
        QStringList entries = ProgramLog::Entries(program.folder());
        for (QString& entry : entries)
            entry.remove(QLatin1Char('\r'));
        return entries;
    }

    // The log entries after the last one equal to `marker`.
    QStringList logAfter(const QString& marker) const
    {
        const QStringList all = log();
        return all.mid(all.lastIndexOf(marker) + 1);
    }

    // Requests the module received, in its own trace: "01 06 00 4E 4E 20 DD A5".
    QStringList moduleRequests() const
    {
        QStringList requests;
        static const QRegularExpression received(QStringLiteral("^<- (.*)$"),
                                                 QRegularExpression::MultilineOption);
        auto matches = received.globalMatch(module->standardError());
        while (matches.hasNext())
            requests << matches.next().captured(1);
        return requests;
    }

    // The registers written by function 6, as "register=value" in hexadecimal.
    QStringList moduleWrites() const
    {
        QStringList writes;
        for (const QString& request : moduleRequests()) {
            const QStringList bytes = request.split(QLatin1Char(' '));
            if (bytes.size() == 8 && bytes.at(1) == QLatin1String("06"))
                writes << QStringLiteral("%1=%2%3")
                              .arg((bytes.at(2) + bytes.at(3)).toInt(nullptr, 16))
                              .arg(bytes.at(4), bytes.at(5));
        }
        return writes;
    }

    // Every field a download fills, as "name=value" in the order the registers
    // are decoded.
    QString fields() const
    {
        QStringList parts;
        const auto text = [&](QLabel* label) {
            parts << label->objectName() + "=" + label->text();
        };
        const auto box = [&](QLineEdit* edit) { parts << edit->objectName() + "=" + edit->text(); };
        const auto list = [&](QComboBox* combo) {
            parts << combo->objectName() + "=" + QString::number(combo->currentIndex());
        };
        const auto check = [&](QCheckBox* check) {
            parts << check->objectName() + "=" + (check->isChecked() ? "1" : "0");
        };
        ctlR570_2* e = editor;
        text(e->findChild<QLabel*>("lblVersFirmwareModulo"));
        text(e->findChild<QLabel*>("lblOffset"));
        parts << "dip=" +
                     QString::number(e->findChild<ctlDIP_Integer*>("DipSwitches")->Stato(), 16);
        list(e->findChild<QComboBox*>("cmbFiltro"));
        list(e->findChild<QComboBox*>("cmbTipo"));
        box(e->findChild<QLineEdit*>("txtMaxRangeOUTModulo"));
        box(e->findChild<QLineEdit*>("txtMinRangeOUTModulo"));
        box(e->findChild<QLineEdit*>("txtMaxINModulo"));
        box(e->findChild<QLineEdit*>("txtMinINModulo"));
        box(e->findChild<QLineEdit*>("txtMaxOUTModulo"));
        box(e->findChild<QLineEdit*>("txtMinOUTModulo"));
        box(e->findChild<QLineEdit*>("txtFault"));
        list(e->findChild<QComboBox*>("cmbFili"));
        check(e->findChild<QCheckBox*>("chkReiezione"));
        list(e->findChild<QComboBox*>("cmbReiezione"));
        list(e->findChild<QComboBox*>("cmbRisoluzione"));
        check(e->findChild<QCheckBox*>("chkLinearizzazione"));
        list(e->findChild<QComboBox*>("cmbTipoAll1"));
        list(e->findChild<QComboBox*>("cmbTipoAll2"));
        list(e->findChild<QComboBox*>("cmbRele"));
        box(e->findChild<QLineEdit*>("txtSoglia"));
        box(e->findChild<QLineEdit*>("txtIsteresi"));
        box(e->findChild<QLineEdit*>("txtScatto"));
        box(e->findChild<QLineEdit*>("txtRientro"));
        box(e->findChild<QLineEdit*>("txtR25"));
        box(e->findChild<QLineEdit*>("txtParB"));
        return parts.join(QLatin1Char(' '));
    }

    ScriptedDialogs dialogs;
    ProgramFixture program;
    std::unique_ptr<VirtualModule> module;
    ctlR570_2* editor = nullptr;
};
