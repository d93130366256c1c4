#pragma once

#include <QByteArray>

// CRC-16/MODBUS over the first n bytes of bytes, as the two bytes in the order they
// are sent: index 0 is the low byte of the CRC value, index 1 the high byte.
// n is limited to the bytes there are.
QByteArray ModbusCrc(const QByteArray& bytes, int n);
