#pragma once

#include <QFont>
#include <QString>

#include <cstdint>

// Where the report writes next, in millimetres, and in which font: the header
// moves it down the page and the body carries on from there.
struct ReportCursor {
    QFont font{QStringLiteral("Tahoma"), 10};
    int column = 30;
    int16_t line = 6;
};
