#pragma once

#include "utility/KsExport.h"

#include <QObject>
#include <QString>

// Front end of the help viewer: opens the help file File with the desktop's viewer
// for its type. Each member returns false without opening anything when File does
// not name an existing file, otherwise whether the desktop took the file.
//
// The desktop's viewer is a program of its own started for the file: it opens the
// file at its start page (it takes no topic or keyword), and it is not this
// object's to close.
class KSUTILITY_EXPORT HtmlHelp : public QObject {
    Q_OBJECT
public:
    HtmlHelp() = default;

    // The viewer belongs to the desktop, so there is no window of this object to close.
    void Chiudi() {}
    bool VisualizzaTopic(const QString& TopicName);
    bool VisualizzaIndex(const QString& Keyword = QString());
    bool VisualizzaTOC();
    QString File() const { return m_file; }
    void setFile(const QString& file) { m_file = file; }

private:
    bool openFile() const;

    QString m_file;
};
