/*
 * Builds the JSON objects the command line prints, each written as one compact line through
 * Console::Out. Numbers are parsed from the same text the other outputs show, so both read alike.
 * Text that does not parse as a number, and absent values, become null.
 */
#include "cli/JsonLine.h"

#include "cli/Console.h"
#include "model/ConfigurationFields.h"
#include "model/NumberFormat.h"

#include <QJsonDocument>
#include <QLocale>

namespace JsonLine {

void Out(const QJsonObject& object)
{
    Console::Out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

QJsonValue Number(const QString& text)
{
    const std::optional<double> value = NumberFormat::Read(text);
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject Configuration(const ModuleConfiguration& configuration,
                          const ChoiceTables::TextLookup& text, bool withModuleOwn)
{
    using ConfigurationFields::Kind;
    QJsonObject object;
    for (const ConfigurationFields::Field& field : ConfigurationFields::All()) {
        // Fields that belong to the module itself are left out unless withModuleOwn asks for them.
        if (!field.InProjectFile() && !withModuleOwn)
            continue;
        const QString value = field.text(configuration);
        switch (field.kind) {
        case Kind::Text: object.insert(field.name, value); break;
        case Kind::Number: object.insert(field.name, Number(value)); break;
        case Kind::Check:
            // The check's text "2" becomes null, "1" becomes true, and any other text false.
            object.insert(field.name, value == QLatin1String("2")
                                          ? QJsonValue(QJsonValue::Null)
                                          : QJsonValue(value == QLatin1String("1")));
            break;
        case Kind::List:
            // The list index is stored under the field's name, and the shown text under the name
            // plus "_text", e.g. "mode" and "mode_text".
            object.insert(field.name, value.toInt());
            object.insert(field.name + QStringLiteral("_text"), field.shown(configuration, text));
            break;
        }
    }
    return object;
}

QJsonArray Differences(const QList<ConfigurationComparison::Difference>& differences,
                       const QString& project, const QString& module)
{
    QJsonArray array;
    for (const ConfigurationComparison::Difference& difference : differences) {
        const ConfigurationFields::Field* field = ConfigurationFields::Find(difference.key);
        // The field's JSON name is used when the key is known; otherwise the raw key. The project
        // and module parameters name the keys holding the two values.
        array.append(QJsonObject{{QStringLiteral("key"), field ? field->name : difference.key},
                                 {project, difference.project},
                                 {module, difference.module}});
    }
    return array;
}

QJsonValue Firmware(const QString& firmware)
{
    // An empty firmware text becomes null rather than a parse attempt.
    return firmware.isEmpty() ? QJsonValue(QJsonValue::Null) : Number(firmware);
}

QJsonObject Module(const ProductionRecord& record, int number)
{
    // Empty strings become null, so an unknown serial or hash reads as absent rather than "".
    const auto text = [](const QString& value) {
        return value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
    };
    // Seconds go through one-decimal text first, e.g. 12.345 becomes "12.3" and then 12.3. A
    // negative dipMask becomes null.
    return {{QStringLiteral("station"), record.station},
            {QStringLiteral("number"), number},
            {QStringLiteral("time"), record.TimeText()},
            {QStringLiteral("operator"), record.operatorName},
            {QStringLiteral("project"), record.project},
            {QStringLiteral("project_sha256"), text(record.projectSha256)},
            {QStringLiteral("serial"), text(record.serial)},
            {QStringLiteral("firmware"), Firmware(record.firmware)},
            {QStringLiteral("dip_switches"),
             record.dipMask < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(record.dipMask)},
            {QStringLiteral("outcome"), record.outcome},
            {QStringLiteral("as_found"), Differences(record.asFound)},
            {QStringLiteral("differences"), Differences(record.differences)},
            // As the record rounds them.
            {QStringLiteral("seconds"), Number(QString::number(record.seconds, 'f', 1))}};
}

QJsonObject Reading(const QDateTime& time, const TestReading& reading, const TestScale& scale)
{
    // The values as the CSV line and the lines write them, in the notation of
    // the module's scale, so a number reads the same whichever is used.
    const QLocale c = QLocale::c();
    // Converting to a fixed offset makes the ISO text end with the zone offset, e.g. +02:00, and
    // the value keeps its milliseconds.
    return {{QStringLiteral("time"),
             time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs)},
            {QStringLiteral("measured"), Number(scale.MeasuredText(reading.measured, c))},
            {QStringLiteral("measured_unit"), scale.inputUnit},
            {QStringLiteral("output"), Number(scale.OutputText(reading.output, c))},
            {QStringLiteral("output_unit"), scale.outputUnit},
            {QStringLiteral("underflow"), reading.underflow()},
            {QStringLiteral("overflow"), reading.overflow()},
            {QStringLiteral("fault"), reading.fault()},
            {QStringLiteral("alarm"), reading.alarm()}};
}

} // namespace JsonLine
