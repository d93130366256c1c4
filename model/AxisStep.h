#pragma once

// The step between a chart axis's ticks over a span: 1, 2 or 5 times a power of
// ten, about five of them, and the decimals its labels need.
struct AxisStep {
    double step = 1;
    int decimals = 0;

    static AxisStep Of(double span);
};
