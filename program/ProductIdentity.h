#pragma once

#include <QString>

// The product's identity where no window is needed: its name, the model it
// configures, and the report's page template and title shift (millimetres, as
// text, the way the product sets it).
namespace ProductIdentity {

inline QString Caption()
{
    return QStringLiteral("Tarnix2");
}
inline QString ModelName()
{
    return QStringLiteral("R570UNI2");
}
inline QString ReportTemplate()
{
    return QStringLiteral("report_Veltra.wmf");
}
inline QString ReportTitleOffset()
{
    return QStringLiteral("0");
}

} // namespace ProductIdentity
