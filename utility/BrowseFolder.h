#pragma once

#include "utility/KsExport.h"

#include <QObject>
#include <QString>

class QWidget;

// The toolkit's folder picker.
class KSUTILITY_EXPORT BrowseFolder : public QObject {
    Q_OBJECT
public:
    BrowseFolder() = default;

    // Lets the user choose a folder, in a dialog owned by hWndOwner (may be null)
    // titled sPrompt. Returns the folder's full path, or "" when cancelled.
    QString BrowseForFolder(QWidget* hWndOwner, const QString& sPrompt) const;

    static BrowseFolder& Default();
};
