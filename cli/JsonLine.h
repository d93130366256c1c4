#pragma once

#include "cli/ProductionRecord.h"
#include "exchange/TestReading.h"
#include "model/ChoiceTables.h"
#include "model/ConfigurationComparison.h"
#include "model/ModuleConfiguration.h"
#include "model/TestScale.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What --json prints: one compact JSON object a line on standard output, keys in
// English snake_case, numbers as numbers and flags as booleans, so that a script
// reads each line with any JSON parser.
namespace JsonLine {

// One object on a line of its own on standard output.
void Out(const QJsonObject& object);

// A number written in the program's notation; null for a text that is none ("n/a").
QJsonValue Number(const QString& text);

// The configuration by the fields' English names, every field of the field
// table that a project file holds: texts as texts, numbers as numbers, check
// boxes as booleans (null when undetermined), lists as the number the project
// file holds with their entry beside them (NAME_text, as the editor shows it).
// withModuleOwn: the module's own fields too (the relay action on FAULT).
QJsonObject Configuration(const ModuleConfiguration& configuration,
                          const ChoiceTables::TextLookup& text, bool withModuleOwn);

// Each difference as {key, project, module}: the field's English name and the
// two values as the editor shows them; with other names for the two values
// where they are not a project's and a module's.
QJsonArray Differences(const QList<ConfigurationComparison::Difference>& differences,
                       const QString& project = QStringLiteral("project"),
                       const QString& module = QStringLiteral("module"));

// A firmware version ("12.00") as its number; null before one is read.
QJsonValue Firmware(const QString& firmware);

// A module of a batch, the station's number-th: the record's columns, the
// differences as objects.
QJsonObject Module(const ProductionRecord& record, int number);

// A test-mode reading with the columns of its CSV line.
QJsonObject Reading(const QDateTime& time, const TestReading& reading, const TestScale& scale);

} // namespace JsonLine
