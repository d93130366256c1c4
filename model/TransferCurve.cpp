#include "model/TransferCurve.h"

#include "model/ChoiceTables.h"
#include "model/ConfigurationFields.h"

#include <algorithm>
#include <cmath>

TransferCurve::TransferCurve(const ModuleConfiguration& c)
    : m_scaleStart(c.inputScaleStart), m_scaleEnd(c.inputScaleEnd),
      m_squareRoot(c.squareRoot == 1), m_outputStart(c.outputScaleStart),
      m_outputEnd(c.outputScaleEnd), m_clipMin(c.outputMinimum), m_clipMax(c.outputMaximum),
      m_faultValue(c.faultValue), m_inputPattern(ConfigurationFields::InputPattern(c))
{
    const ChoiceTables::InputType* found = ChoiceTables::InputTypeAt(c.inputType);
    const ChoiceTables::InputType& type = found ? *found : ChoiceTables::InputTypes()[0];
    m_limitMin = double(type.storedMin) / type.divisor;
    m_limitMax = double(type.storedMax) / type.divisor;
    m_inputUnit = QString::fromUtf8(type.unit);
    const ChoiceTables::OutputMode* mode = ChoiceTables::OutputModeAt(c.outputMode);
    if (!mode)
        mode = &ChoiceTables::OutputModes()[0];
    m_outputLimit = mode->limit;
    m_outputUnit = QString::fromUtf8(mode->unit);
}

double TransferCurve::Output(double input) const
{
    // A scale whose ends are equal has no share to give: the module holds the
    // output at the output scale's start, as it codes the alarm values as 0.
    const double span = m_scaleEnd - m_scaleStart;
    double share = span == 0 ? 0 : (input - m_scaleStart) / span;
    if (m_squareRoot)
        share = share > 0 ? std::sqrt(share) : 0;
    const double output = m_outputStart + share * (m_outputEnd - m_outputStart);
    // The upper limit first, so that a lower limit above the upper one (which the
    // editing rules do not leave, a file may) holds the output.
    return std::max(std::min(output, m_clipMax), m_clipMin);
}

TransferCurve::Region TransferCurve::RegionOf(double input) const
{
    if (input < m_limitMin)
        return Region::Underflow;
    if (input > m_limitMax)
        return Region::Overflow;
    if (input < std::min(m_scaleStart, m_scaleEnd))
        return Region::BelowScale;
    if (input > std::max(m_scaleStart, m_scaleEnd))
        return Region::AboveScale;
    return Region::InScale;
}

QList<double> TransferCurve::ScaleInputs(int between) const
{
    if (m_scaleStart == m_scaleEnd)
        return {m_scaleStart};
    QList<double> inputs;
    const int steps = std::max(between, 0) + 1;
    for (int k = 0; k <= steps; ++k) {
        // Rounded to a millionth, so the steps read as typed (0.3, not 0.30000000000000004).
        const double value = m_scaleStart + (m_scaleEnd - m_scaleStart) * k / steps;
        inputs << (k == steps ? m_scaleEnd : std::round(value * 1e6) / 1e6);
    }
    return inputs;
}

QString TransferCurve::RegionName(Region region)
{
    switch (region) {
    case Region::Underflow: return QStringLiteral("underflow");
    case Region::BelowScale: return QStringLiteral("below-scale");
    case Region::InScale: return QStringLiteral("in-scale");
    case Region::AboveScale: return QStringLiteral("above-scale");
    case Region::Overflow: return QStringLiteral("overflow");
    }
    return QString();
}
