#pragma once

#include <QString>

// The project being edited: the file it was opened from or saved to, and whether
// it holds changes that are not saved. The main window shows both.
class ProjectDocument {
public:
    void SetCurrentProjectPath(const QString& path) { m_path = path; }
    const QString& GetCurrentProjectPath() const { return m_path; }
    void SetProjectModified(bool flag) { m_modified = flag; }
    bool IsProjectModified() const { return m_modified; }
    // True while the program starts: the changes made then are not the user's,
    // and the caption shows no mark for them.
    void SetStartingUp(bool flag) { m_startingUp = flag; }
    bool StartingUp() const { return m_startingUp; }

private:
    QString m_path;
    bool m_modified = false;
    bool m_startingUp = false;
};
