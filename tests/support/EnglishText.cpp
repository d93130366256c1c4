#include "support/EnglishText.h"

#include "app/StringTable.h"

QString EnglishText(int id)
{
    QString text;
    StringTable::Lookup(id + StringTable::BlockSize, &text);
    return text;
}
