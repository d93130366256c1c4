/*
 * Reads the string-table entry one StringTable block past id, where the English text is.
 */
#include "support/EnglishText.h"

#include "program/StringTable.h"

QString EnglishText(int id)
{
    QString text;
    StringTable::Lookup(id + StringTable::BlockSize, &text);
    return text;
}
