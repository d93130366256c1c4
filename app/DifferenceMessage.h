#pragma once

#include "model/ConfigurationComparison.h"
#include "model/ModuleConfiguration.h"
#include "program/OutcomeMessage.h"

#include <QString>
#include <QStringList>

class QWidget;

// What a comparison found, in a message: a line saying that the two sides are
// the same, or one saying that they differ and then each difference as the
// editor shows the field, by its caption, each value with the unit beside its
// box. A value the editor cannot hold is marked.
namespace DifferenceMessage {

struct Texts {
    QString same;
    QString different;
    // %1 the caption, %2 the first side's value, %3 the second's.
    QString line;
};

// Each difference on a line of its own (line: %1 the caption, %2 the first
// side's value, %3 the second's), in the order given.
QStringList Lines(const QList<ConfigurationComparison::Difference>& differences,
                  const ModuleConfiguration& first, const ModuleConfiguration& second,
                  const QString& line, const OutcomeMessage::TextLookup& text);

// first and second: the configurations whose input type and output mode give
// each side's units.
void Show(QWidget* window, const QList<ConfigurationComparison::Difference>& differences,
          const ModuleConfiguration& first, const ModuleConfiguration& second,
          const Texts& texts, const OutcomeMessage::TextLookup& text);

} // namespace DifferenceMessage
