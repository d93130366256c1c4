#include "editor/EditorFont.h"

#include <QStringList>

QFont EditorFont(qreal pointSize, bool bold)
{
    QFont font;
    // DejaVu Sans Condensed and Liberation Sans come closest to Tahoma's widths.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
