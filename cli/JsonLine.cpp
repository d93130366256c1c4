#include "cli/JsonLine.h"

#include "cli/Console.h"
#include "model/ConfigurationFields.h"
#include "model/NumberFormat.h"

#include <QJsonDocument>

namespace JsonLine {

void Out(const QJsonObject& object)
{
    Console::Out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

QJsonValue Number(const QString& text)
{
    const std::optional<double> value = NumberFormat::ReadPortable(text);
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject Configuration(const ModuleConfiguration& configuration,
                          const ChoiceTables::TextLookup& text, bool withModuleOwn)
{
    using ConfigurationFields::Kind;
    QJsonObject object;
    for (const ConfigurationFields::Field& field : ConfigurationFields::All()) {
        if (!field.InProjectFile() && !withModuleOwn)
            continue;
        const QString value = field.text(configuration);
        switch (field.kind) {
        case Kind::Text: object.insert(field.name, value); break;
        case Kind::Number: object.insert(field.name, Number(value)); break;
        case Kind::Check:
            object.insert(field.name, value == QLatin1String("2")
                                          ? QJsonValue(QJsonValue::Null)
                                          : QJsonValue(value == QLatin1String("1")));
            break;
        case Kind::List:
            object.insert(field.name, value.toInt());
            object.insert(field.name + QStringLiteral("_text"), field.shown(configuration, text));
            break;
        }
    }
    return object;
}

QJsonArray Differences(const QList<ConfigurationComparison::Difference>& differences)
{
    QJsonArray array;
    for (const ConfigurationComparison::Difference& difference : differences) {
        const ConfigurationFields::Field* field = ConfigurationFields::Find(difference.key);
        array.append(QJsonObject{{QStringLiteral("key"), field ? field->name : difference.key},
                                 {QStringLiteral("project"), difference.project},
                                 {QStringLiteral("module"), difference.module}});
    }
    return array;
}

QJsonValue Firmware(const QString& firmware)
{
    return firmware.isEmpty() ? QJsonValue(QJsonValue::Null) : Number(firmware);
}

} // namespace JsonLine
