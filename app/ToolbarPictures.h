#pragma once

#include <QHash>
#include <QIcon>

// The main window's image list: 16 x 16 pictures keyed "New", "Open", "Save",
// "Print", "Dowload", "Upload", "DipCheck" and "Exit".
QHash<QString, QIcon> ToolbarPictures();
