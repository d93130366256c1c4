#pragma once

#include <QString>

class ProjectDocument;
class QWidget;

// What the module editor needs from the program that holds it, given at
// construction: texts of the user's language, the log, the project document
// whose configuration the editor edits, and the model's name.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    // Text `id` of the string table in the user's language.
    virtual QString Text(int id) const = 0;
    virtual void Log(const QString& text) = 0;
    virtual ProjectDocument& Document() = 0;
    virtual QString ModelName() const = 0;
    // Captions that read as a text identifier take that text of the language.
    virtual void Localize(QWidget* form) const = 0;
};
