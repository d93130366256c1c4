#pragma once

#include "app/EventLog.h"
#include "app/ProgramHost.h"
#include "app/ProgramTexts.h"
#include "program/ProjectDocument.h"
#include "editor/ctlR570_2.h"
#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "support/FakeCommControl.h"
#include "support/ScriptedDialogs.h"

#include <QLocale>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;

// The program's side of an editor made by a test: texts in a language, a log
// that is not open and a project document, as the main window hands them on.
struct ProgramSide {
    explicit ProgramSide(int language = 0) : texts(int16_t(language)) {}

    ProgramTexts texts;
    EventLog log;
    ProjectDocument document;
    ProgramHost host{texts, log, document};
};

// A module editor as the main window makes it, in a locale and a language of
// its own, with an exchange on a line without a module: registered as the current editor, shown,
// active and initialised. Its message boxes are answered (and recorded) by `dialogs`.
class RulesEditor {
public:
    explicit RulesEditor(const QLocale& locale, int language = 1);
    ~RulesEditor();

    ctlR570_2* operator->() const { return m_editor.get(); }
    ctlR570_2* get() const { return m_editor.get(); }

    // Puts the focus in the box, selects its text and types over it, as a
    // technician would (the box's key rule applies).
    void type(QLineEdit* box, const QString& text) const;
    // Moves the focus on from the box with Tab; true when the focus left it.
    bool leave(QLineEdit* box) const;
    // Types the text with the row's separator ("." becomes the locale's) and leaves.
    void enter(QLineEdit* box, const char* text) const;
    // Each step "box=text" entered in turn into the editor's box of that name.
    void enterAll(const QStringList& steps) const;
    QLineEdit* box(const QString& name) const;
    // Deletes the editor as it stands, focus and texts included.
    void destroyEditor() { m_editor.reset(); }
    // The project whose modified mark the editor sets.
    ProjectDocument& document() { return m_side.document; }

    ScriptedDialogs dialogs;

private:
    ProgramSide m_side;
    // The editor's session, on a line without a module.
    FakeCommControl m_line;
    ModuleExchange m_exchange{&m_line};
    ModuleSession m_session{m_exchange};
    std::unique_ptr<ctlR570_2> m_editor;
};

inline const QLocale ItalianLocale{QLocale::Italian, QLocale::Italy};
inline const QLocale EnglishLocale{QLocale::English, QLocale::UnitedStates};
// "it" or "en", for row names of tables run in both locales.
const char* LocaleTag(const QLocale& locale);

// The colour of a caption's text.
QColor CaptionColour(const QLabel* label);

// The text with each "." replaced by the decimal separator of QLocale().
QString Localised(const char* text);
