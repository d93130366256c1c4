#pragma once

#include "link/PortTable.h"

#include <QString>

#include <cstdint>

// The program's settings file as the window and the command line read it:
// [SETTINGS] Language, ComPort and WorkDir, [LINK] FastReplies, and the port
// map of [PORTS].
struct ProgramSettings {
    int16_t language = 0; // an index of the string table's languages (Italian while unread)
    int16_t comPort = 2;
    // The file names a port (ComPort); false on a first start, which takes the default.
    bool comPortChosen = false;
    QString workDir;      // empty when the file could not be read
    bool fastReplies = false;
    // False when Language or ComPort is no number: the file is then taken for
    // its language alone (text 61 says so).
    bool readable = true;

    static ProgramSettings Read(const QString& path);
    // The [PORTS] section of the program's settings file, read at each look-up
    // (the file may change, or become the user's own, while the program runs).
    static PortTable::PortMap PortMap();
};
