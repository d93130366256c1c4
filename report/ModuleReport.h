#pragma once

#include "model/ModuleConfiguration.h"

#include <QDateTime>

struct ReportCursor;
class ReportHost;
class ReportPage;

// The configuration report of one module, composed on a page.
namespace ModuleReport {

// The whole sheet: the page template, the title, the date line, then the rows
// of the configuration and the switch positions. False when the template, a
// picture or the title's shift is missing: the page is then not to be sent.
bool Compose(ReportPage& page, ReportCursor& cursor, const ReportHost& host,
             const ModuleConfiguration& configuration, const QDateTime& when);

} // namespace ModuleReport
