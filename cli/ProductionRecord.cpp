/*
 * Renders one record as text: a fixed column list and the record's values in that same order, so a
 * header and a row built from them line up position by position.
 */
#include "cli/ProductionRecord.h"

const QStringList& ProductionRecord::Columns()
{
    // Built once on first use. Fields() must return its values in exactly this order, because
    // SqlRecord binds each value by its position against these names.
    static const QStringList columns{
        QStringLiteral("time"),     QStringLiteral("station"),        QStringLiteral("operator"),
        QStringLiteral("project"),  QStringLiteral("project_sha256"), QStringLiteral("serial"),
        QStringLiteral("firmware"), QStringLiteral("dip_switches"),   QStringLiteral("outcome"),
        QStringLiteral("as_found"), QStringLiteral("differences"),    QStringLiteral("seconds")};
    return columns;
}

QStringList ProductionRecord::Fields() const
{
    return {TimeText(),
            station,
            operatorName,
            project,
            projectSha256,
            serial,
            firmware,
            MaskText(dipMask),
            outcome,
            DifferencesText(asFound),
            DifferencesText(differences),
            QString::number(seconds, 'f', 1)};
}

QString ProductionRecord::TimeText() const
{
    QDateTime local = time.toLocalTime();
    // Fixing the time to its current local offset makes the ISO text end in that offset (such as
    // +01:00) rather than leaving it out.
    local.setOffsetFromUtc(local.offsetFromUtc());
    return local.toString(Qt::ISODate);
}

QString ProductionRecord::DifferencesText(
    const QList<ConfigurationComparison::Difference>& differences)
{
    // Borrows ConfigurationComparison's line format by building one from these differences, then
    // joins the lines with "; " into one field.
    return ConfigurationComparison{{}, differences}.Lines().join(QStringLiteral("; "));
}

QString ProductionRecord::MaskText(int mask)
{
    // Three hex digits, zero-padded: mask 4 gives 0x004. A negative mask, meaning not read, gives
    // a null string.
    return mask < 0 ? QString() : QStringLiteral("0x%1").arg(mask, 3, 16, QLatin1Char('0'));
}
