#pragma once

#include "model/CertificateFacts.h"

#include <QString>

class ReportHost;
class ReportPage;

// The commissioning certificate of one module: one page in the program's
// language with the module, the project it was set up with, how it was found
// and left, the loop check's steps, the operator, the date and a line to sign.
namespace LoopCertificate {

using Facts = CertificateFacts;

// The page composed from the top of the printable area.
void Compose(ReportPage& page, const ReportHost& host, const Facts& facts);

// The page painted into a PDF file on A4, which replaces path only once it is
// complete; false when it could not be written.
bool WritePdf(const QString& path, const ReportHost& host, const Facts& facts);

} // namespace LoopCertificate
