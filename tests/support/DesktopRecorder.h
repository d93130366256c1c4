#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

// While it lives, every hand-over to the desktop is recorded instead of opened;
// the desktop accepts them unless told otherwise, and has a viewer registered for
// no MIME type unless told otherwise.
class DesktopRecorder {
public:
    DesktopRecorder();
    ~DesktopRecorder();

    const QList<QUrl>& opened() const { return m_opened; }
    // What the desktop answers to the next hand-overs.
    void setAccepts(bool accepts) { m_accepts = accepts; }
    // The MIME types the desktop has a default application for.
    void setViewers(const QStringList& mimeTypes) { m_viewers = mimeTypes; }

private:
    QList<QUrl> m_opened;
    bool m_accepts = true;
    QStringList m_viewers;
};
