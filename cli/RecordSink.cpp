/*
 * Picks the sink from the target's kind: a CSV file, or SqlRecord for either database.
 */
#include "cli/RecordSink.h"

#include "cli/CsvRecord.h"
#include "cli/SqlRecord.h"

std::unique_ptr<RecordSink> RecordSink::For(const RecordTarget& target)
{
    if (target.kind == RecordTarget::Kind::Csv)
        return std::make_unique<CsvRecord>(target.path);
    return std::make_unique<SqlRecord>(target);
}
