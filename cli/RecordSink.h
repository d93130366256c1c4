#pragma once

#include "cli/ProductionRecord.h"
#include "cli/RecordTarget.h"

#include <QString>

#include <memory>

// Where the production line's rows go: a CSV file or a database table with the
// record's columns. Used from the thread that opened it, but for Interrupt().
class RecordSink {
public:
    enum class Opening {
        Ready,
        Unreachable,  // the file or database cannot be used (reason in Error())
        OtherColumns, // it holds a record of other columns: never mixed
    };

    virtual ~RecordSink() = default;

    // Makes the record ready for rows (a new file or table gets its columns).
    virtual Opening Open() = 0;
    // The row, on disk (or committed) before this returns; false when it is not.
    virtual bool Append(const ProductionRecord& record) = 0;
    // The reason of the last failure, in the system's words.
    virtual QString Error() const = 0;
    // From another thread: makes a call under way that waits on a peer return
    // its failure at once. A local file waits on no one, so by default nothing.
    virtual void Interrupt() {}

    // The sink of the target, not yet open.
    static std::unique_ptr<RecordSink> For(const RecordTarget& target);
};
