#pragma once

#include <QString>

class ctlR570_2;

// The program as the fuzz targets drive it: started once per process, offscreen,
// in a scratch folder of its own (settings, log, home) with every message box
// answered No, so that nothing waits for a person.
namespace FuzzProgram {

// Starts the application and the program on the first call.
ctlR570_2* Editor();
// A file of the scratch folder.
QString File(const QString& name);
// Writes the bytes to a file of the scratch folder; its path.
QString WriteFile(const QString& name, const char* data, size_t size);

} // namespace FuzzProgram
