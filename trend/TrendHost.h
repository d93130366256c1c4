#pragma once

#include <QString>

// What the trend window needs from the program that shows it, given at
// construction: texts of the user's language, the log, the product's caption and
// the project's path (where the run's files are first offered).
class TrendHost {
public:
    virtual ~TrendHost() = default;

    virtual QString Text(int id) const = 0;
    virtual void Log(const QString& text) = 0;
    virtual QString Caption() const = 0;
    virtual QString ProjectPath() const = 0;
};
