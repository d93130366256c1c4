#pragma once

#include <QString>

// The English text of a string-table entry, as the program shows it in English.
QString EnglishText(int id);
