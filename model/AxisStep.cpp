/*
 * Rounds a fifth of the span up to 1, 2, 5 or 10 times its power of ten.
 */
#include "model/AxisStep.h"

#include <algorithm>
#include <cmath>

AxisStep AxisStep::Of(double span)
{
    const double rough = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    AxisStep axis;
    axis.step = (fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10) * power;
    // Span 1.2: step 0.5, one decimal.
    axis.decimals = std::max(0, int(-std::floor(std::log10(axis.step) + 1e-9)));
    return axis;
}
