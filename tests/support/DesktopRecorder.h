#pragma once

#include <QList>
#include <QUrl>

// While it lives, every hand-over to the desktop is recorded instead of opened;
// the desktop accepts them unless told otherwise.
class DesktopRecorder {
public:
    DesktopRecorder();
    ~DesktopRecorder();

    const QList<QUrl>& opened() const { return m_opened; }
    // What the desktop answers to the next hand-overs.
    void setAccepts(bool accepts) { m_accepts = accepts; }

private:
    QList<QUrl> m_opened;
    bool m_accepts = true;
};
