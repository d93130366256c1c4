#pragma once

#include "model/ConfigurationFields.h"

#include <QStringList>
#include <QTest>

// A configuration changed by "key=value" pairs, each read as a project file
// holds it; the module's own fields by their names (AzioneFAULT).
inline ModuleConfiguration Edited(ModuleConfiguration configuration, const QStringList& edits)
{
    for (const QString& edit : edits) {
        const qsizetype equals = edit.indexOf(QLatin1Char('='));
        const ConfigurationFields::Field* field = ConfigurationFields::Find(edit.left(equals));
        if (!field || !field->read(configuration, edit.mid(equals + 1)))
            qFatal("bad edit %s", qPrintable(edit));
    }
    return configuration;
}

// The configuration's fields as "key=value" pairs, as a project file holds them.
inline QStringList FieldTexts(const ModuleConfiguration& configuration, const QStringList& keys)
{
    QStringList texts;
    for (const QString& key : keys)
        texts << key + QLatin1Char('=') + ConfigurationFields::Find(key)->text(configuration);
    return texts;
}

// The keys of "key=value" pairs.
inline QStringList KeysOf(const QStringList& pairs)
{
    QStringList keys;
    for (const QString& pair : pairs)
        keys << pair.section(QLatin1Char('='), 0, 0);
    return keys;
}
