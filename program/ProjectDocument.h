#pragma once

#include "model/ModuleConfiguration.h"

#include <QObject>
#include <QString>

// The project being edited: the file it was opened from or saved to, its
// configuration as opened or last saved and as edited now. It is modified while
// the two differ (the module's own values aside: no project holds them) or a box
// holds a draft that the value cannot take; nothing else
// marks it, so showing a project never needs undoing.
class ProjectDocument : public QObject {
    Q_OBJECT
public:
    void SetCurrentProjectPath(const QString& path) { m_path = path; }
    const QString& GetCurrentProjectPath() const { return m_path; }

    // The configuration as edited now, and as opened or last saved.
    const ModuleConfiguration& Edited() const { return m_edited; }
    const ModuleConfiguration& Saved() const { return m_saved; }
    // The project-file key of the first box that holds a draft no value of its
    // field stands for; empty when every box holds its field's value.
    const QString& Draft() const { return m_draft; }
    bool IsProjectModified() const;

    // An edit: the value now, and the box holding a draft (empty for none).
    void SetEdited(const ModuleConfiguration& configuration, const QString& draft = QString());
    // A project replaced as a whole (a new one, one opened, the one the program
    // starts with): the value is both the edited and the saved one.
    void Replace(const ModuleConfiguration& configuration);
    // The edited value written to the project's file.
    void MarkSaved();

signals:
    void modifiedChanged(bool modified);

private:
    // Runs an update and reports a change of the modified mark.
    template <typename Update>
    void Change(Update update);

    QString m_path;
    ModuleConfiguration m_edited;
    ModuleConfiguration m_saved;
    QString m_draft;
};
