#pragma once

#include <QFont>

// Tahoma at the given size where it is installed, else the closest sans-serif.
QFont EditorFont(qreal pointSize, bool bold = false);
