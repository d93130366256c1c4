#pragma once

#include "model/ModuleConfiguration.h"

#include <QList>
#include <QString>

// What the module's output does with its input: the input's share of the input
// scale, its square root with extraction on, mapped onto the output scale and
// limited to the clip limits; the FAULT value while the input is in fault. Inputs
// are in the input type's unit, outputs in V or mA.
class TransferCurve {
public:
    // Where an input lies: beyond the module's limits for the input type, or
    // within them below, on or above the input scale.
    enum class Region { Underflow, BelowScale, InScale, AboveScale, Overflow };

    struct Point {
        double input = 0;
        double output = 0;
        Region region = Region::InScale;
    };

    // No input type chosen reads as the first type (Volt), no output mode as the
    // first mode (Volt), as the register coding takes them.
    explicit TransferCurve(const ModuleConfiguration& configuration);

    double Output(double input) const;
    Region RegionOf(double input) const;
    Point At(double input) const { return {input, Output(input), RegionOf(input)}; }

    // The module's limits for the input type, in the input unit.
    double LimitMin() const { return m_limitMin; }
    double LimitMax() const { return m_limitMax; }
    double ScaleStart() const { return m_scaleStart; }
    double ScaleEnd() const { return m_scaleEnd; }
    double ClipMin() const { return m_clipMin; }
    double ClipMax() const { return m_clipMax; }
    double FaultValue() const { return m_faultValue; }
    // The highest output the mode allows (OutputLimit).
    double OutputLimit() const { return m_outputLimit; }
    bool SquareRoot() const { return m_squareRoot; }
    QString InputUnit() const { return m_inputUnit; }
    QString OutputUnit() const { return m_outputUnit; }
    // The number pattern of the input type's values.
    QString InputPattern() const { return m_inputPattern; }

    // The scale start, the scale end and `between` evenly spaced inputs between
    // them, from the start; the start alone when both ends are equal.
    QList<double> ScaleInputs(int between) const;

    // The region as scripts read it: "underflow", "below-scale", "in-scale",
    // "above-scale", "overflow".
    static QString RegionName(Region region);

private:
    double m_scaleStart;
    double m_scaleEnd;
    double m_limitMin;
    double m_limitMax;
    bool m_squareRoot;
    double m_outputStart;
    double m_outputEnd;
    double m_clipMin;
    double m_clipMax;
    double m_faultValue;
    double m_outputLimit;
    QString m_inputUnit;
    QString m_outputUnit;
    QString m_inputPattern;
};
