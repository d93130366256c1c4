#pragma once

#include "model/RegisterMap.h"

#include <QMetaType>

#include <cstdint>

// One set of test-mode values: the measured and output registers of a values
// read and the status word of the status read that follows it.
struct TestReading {
    int16_t measured = 0;
    int16_t output = 0;
    uint16_t status = 0;

    bool overflow() const { return status & RegisterMap::OverflowBit; }
    bool underflow() const { return status & RegisterMap::UnderflowBit; }
    bool fault() const { return status & RegisterMap::FaultBit; }
    bool alarm() const { return status & RegisterMap::AlarmBit; }
};

Q_DECLARE_METATYPE(TestReading)
