#pragma once

#include "model/ModuleConfiguration.h"
#include "model/TestScale.h"

#include <QHash>
#include <QString>
#include <QStringList>

class ProjectDocument;

// What the editor shows of the configuration besides the lists' choices and the
// check boxes' states, which the value holds.
struct EditorView {
    // Every box's text, by its field's project-file key.
    QHash<QString, QString> texts;
    // The caption of a box checked for a number: true black (it holds one), false
    // red; a box not yet checked keeps the caption's own colour.
    QHash<QString, bool> numberCaptions;
    QString inputUnit;
    QString outputUnit;
    // The input type's limits, in its notation.
    QString lowestInput;
    QString highestInput;
    bool wiresEnabled = true;
    bool thermistorEnabled = false;
    bool squareRootEnabled = true;
    bool rejectionEnabled = true;
    // Output spans narrower than the mode's minimum: the scale, the clip limits.
    bool narrowScale = false;
    bool narrowClip = false;

    bool operator==(const EditorView&) const = default;
};

// The editing of a project's configuration, without widgets: each thing a user
// does to a field (a text typed, a list's choice, a box left) is applied to the
// document's value with the editing rules of the input, output and alarm
// sections, and View() says what the editor shows for it. A box keeps its text
// while it is typed; a text that is no number is kept as a draft, its field
// keeping its last value, and the document then counts as modified.
class ConfigurationEditor {
public:
    explicit ConfigurationEditor(ProjectDocument& document);

    const EditorView& View() const { return m_view; }
    const ModuleConfiguration& Value() const { return m_value; }
    // A list's index or a check box's state (0 off, 1 on, 2 undetermined).
    int Choice(const QString& key) const;

    // The boxes of the editor in the project file's order, and its lists and
    // check boxes (Choose takes a list's index or a check state).
    static const QStringList& Boxes();
    static const QStringList& Choices();
    // The boxes of numbers: a draft in one of them stops an upload at its field.
    static const QStringList& NumberBoxes();

    // The configuration the editor starts with, each list at its first entry and
    // the resolution at its default; the document's project is replaced by it.
    void Start();
    // File > New: the new configuration, the resolution and the module's own
    // values kept; the document's project is replaced by it.
    void New();
    // A configuration shown as opening a project shows it, then the project
    // replaced by what the editor holds.
    void Open(const ModuleConfiguration& configuration);
    // A configuration shown as an edit: every field, then the input and output
    // rules. The module's own values (firmware, switches, offset) stay.
    void Show(const ModuleConfiguration& configuration);

    // A box's text as typed: the field takes it when it is a number (the
    // description, R25 and B take any text), and no rule runs yet.
    void Type(const QString& key, const QString& text);
    // A list's choice or a check box's state; the input type and the output mode
    // run their section's rules.
    void Choose(const QString& key, int choice);
    // A box left (its text accepted): the rules of its section, the upper box
    // of a pair given way to.
    void Leave(const QString& key);
    // The editing rules' limits applied to every field, as an upload codes them.
    void ApplyClamps();

    // A download's block: the fields it holds as the module holds them.
    void TakeBlock(int step, const ModuleConfiguration& read);
    // The module's switches as read.
    void TakeSwitches(int mask);

    // Whether the box's text is a number its field takes.
    bool HoldsNumber(const QString& key) const;
    // The first number box holding a draft, in the project file's order; empty
    // for none.
    QString FirstDraft() const;
    // Test mode's reading of the module's registers, as the boxes stand.
    TestScale TestModeScale() const;

private:
    void SetText(const QString& key, const QString& text);
    void ShowFields(const ModuleConfiguration& configuration);
    void RefreshInput(bool editedUpper);
    void RefreshOutput(bool editedUpper);
    // Colours the box's caption by whether it holds a number; true for one.
    bool MarkCaption(const QString& key);
    void Publish();

    ProjectDocument& m_document;
    ModuleConfiguration m_value;
    EditorView m_view;
};
