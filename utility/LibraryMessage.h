#pragma once

#include "utility/KsExport.h"

#include <QString>

#include <functional>

class QObject;

// The library's own messages: a member's failure, a refused number. The library's
// forms show them in a message box and install that shower when they are loaded; a
// program without the forms has no screen, and the message goes to standard error.
namespace LibraryMessage {

// The message box icons the library uses, numbered as the toolkit numbers them.
enum class Icon { None = 0, Information = 1, Warning = 2 };

// parent is the window the box belongs to, or nullptr.
using Shower =
    std::function<void(QObject* parent, Icon icon, const QString& title, const QString& text)>;

KSUTILITY_EXPORT void Show(QObject* parent, Icon icon, const QString& title, const QString& text);
KSUTILITY_EXPORT void SetShower(Shower shower);

} // namespace LibraryMessage
