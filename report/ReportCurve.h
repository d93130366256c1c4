#pragma once

#include "model/ChoiceTables.h"
#include "model/ModuleConfiguration.h"

#include <QImage>
#include <QSizeF>

// The module's transfer curve as the report prints it, in black and white: the
// output over every input the module can measure, the input scale's ends dotted,
// the clip limits dashed, the FAULT value dash-dotted and the alarm's trip and
// release values as thin vertical lines, with the axes' ends and titles.
namespace ReportCurve {

// The curve drawn at `dotsPerInch` into a picture that prints `size` millimetres
// wide and high (its resolution set so), for ReportPage::Picture.
QImage Draw(const ModuleConfiguration& configuration, const ChoiceTables::TextLookup& text,
            const QSizeF& size, int dotsPerInch);

} // namespace ReportCurve
