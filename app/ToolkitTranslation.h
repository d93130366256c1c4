#pragma once

#include <cstdint>

// The toolkit's own texts (standard buttons such as Yes, No and Cancel, the file
// and print dialogs) in the program's language: the toolkit's translation of that
// language replaces the one installed before. English needs none.
namespace ToolkitTranslation {

// A language whose translation is not installed leaves the toolkit in English.
void Apply(int16_t languageIndex);

} // namespace ToolkitTranslation
