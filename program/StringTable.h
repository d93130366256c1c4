#pragma once

#include <QString>

// The program's string table: four blocks of 6000 identifiers, one per language
// in the order Italian, English, German, French. Entry = id + 6000 * block.
namespace StringTable {

constexpr int BlockSize = 6000;
constexpr int LanguageCount = 4;

// The entry at the given absolute number, or false when the table lacks it.
bool Lookup(int entry, QString* text);

} // namespace StringTable

namespace StringTable {

// Text id of a language (0 Italian ... 3 French); "" when the table lacks it.
QString Text(int id, int language);

} // namespace StringTable
