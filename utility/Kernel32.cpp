/*
 * Offers a blocking millisecond pause through a shared instance and the library's by-name factory.
 */
#include "utility/Kernel32.h"

#include "utility/KsLibrary.h"

#include <QThread>

KS_REGISTER_CLASS(Kernel32)

void Kernel32::Sleep(int32_t milliseconds) const
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

Kernel32& Kernel32::Default()
{
    static Kernel32 instance;
    return instance;
}
