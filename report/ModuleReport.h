#pragma once

class ctlR570_2;
class ReportHost;
class ReportPrinter;

// The module's part of the configuration report.
namespace ModuleReport {

// The body of the page after the header that the Print command has drawn: the
// rows of the editor's configuration and the switch positions; then sends the
// page. A failure shows and logs text 70.
void Stampa(ReportPrinter& printer, ReportHost& host, const ctlR570_2& editor);

} // namespace ModuleReport
