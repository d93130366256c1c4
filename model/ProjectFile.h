#pragma once

#include "model/ChoiceTables.h"
#include "model/ConfigurationComparison.h"
#include "model/ModuleConfiguration.h"

#include <QList>
#include <QString>

#include <optional>

// The project file of a configuration: an INI file in four sections, one key a
// field (ConfigurationFields), numbers in the program's notation, lists as
// their indexes.
namespace ProjectFile {

// One key as a save writes it, and what the editor shows for it (a list's entry).
struct Entry {
    QString section;
    QString key;
    QString value;
    QString shown;
};
// Every key in the file's order.
QList<Entry> Entries(const ModuleConfiguration& configuration,
                     const ChoiceTables::TextLookup& text);

// Two projects key by key, in the file's order: each key whose value differs,
// both values as the editor shows them (the first project's in `project`, the
// second's in `module`). Compare them as opened: Read() has run the editor's rules.
QList<ConfigurationComparison::Difference> Differences(const ModuleConfiguration& first,
                                                       const ModuleConfiguration& second,
                                                       const ChoiceTables::TextLookup& text);

// The text a project file gives back for a value saved in it: on one line,
// without blanks at either end or a pair of enclosing quotation marks, and cut
// to 254 characters. What the description takes, so that what is saved is what
// reopens.
QString ReadsBack(const QString& value);

// A save's outcome: false when the file could not be written, with the
// system's reason ("Permission denied") in the system's language.
struct Saving {
    bool saved = false;
    QString reason;
    explicit operator bool() const { return saved; }
};

// Writes every key in one replacement of the file; fails when it cannot be
// written (a folder, a missing folder, a read-only file or folder), the file then
// as it was. An existing file keeps its other sections and keys.
Saving Write(const ModuleConfiguration& configuration, const QString& path);

// A project read over a configuration: what the file does not hold (the module's
// own values) keeps the base's value, and the editing rules have run, as opening
// the file in the editor leaves it. On failure, the first key whose text is no
// value of its field, and that text.
struct Reading {
    std::optional<ModuleConfiguration> configuration;
    QString key;
    QString value;
};
Reading Read(const QString& path, const ModuleConfiguration& base = {});

} // namespace ProjectFile
