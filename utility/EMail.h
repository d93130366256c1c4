#pragma once

#include "utility/KsExport.h"

#include <QObject>
#include <QString>

// Hands a web address or a mail address to the desktop's default program.
// Failures throw: std::invalid_argument for a text that is not a web address,
// std::runtime_error when the desktop could not open it.
class KSUTILITY_EXPORT EMail : public QObject {
    Q_OBJECT
public:
    EMail() = default;

    // Opens an http or https address ("www.example.com" counts as http) in the
    // default browser. Anything else (a local file, a program) is refused.
    void GotoWeb(const QString& Web) const;
    // Opens the default mail program on a new message to the address. The address is
    // the recipient only: "?" and "&" in it are kept as text, so it cannot add
    // headers, bodies or attachments to the message.
    void SendEmail(const QString& EMail) const;

    static EMail& Default();
};
