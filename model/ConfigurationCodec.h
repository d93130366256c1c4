#pragma once

#include "model/ModuleConfiguration.h"
#include "model/RegisterMap.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The configuration registers 14..27, as a module holds them or as an upload
// codes a configuration.
using ConfigurationRegisters = std::array<uint16_t, RegisterMap::UploadWrites>;

// A configuration to and from the module's registers.
namespace ConfigurationCodec {

// The registers an upload writes. A value that does not fit its register stops
// the coding: failedStep is then its upload step (0 = register 14) and key its
// field's project-file key. unreadField, when given, is the key of a field whose
// value could not be read (an edited text that is no number): its register does
// not code either, so nothing is written in place of what was typed.
struct Coding {
    ConfigurationRegisters registers{};
    int failedStep = -1;
    QString key;
    bool Complete() const { return failedStep < 0; }
};
Coding Encode(const ModuleConfiguration& configuration, const QString& unreadField = {});
// The register of one upload step; nothing when its value does not fit.
std::optional<uint16_t> EncodeStep(const ModuleConfiguration& configuration, int step,
                                   const QString& unreadField = {});
// The field of an upload step's register that does not code (the unread field
// when it is in that register, else the one delay of the two that does not);
// empty for the option bits, which always code.
QString KeyOfStep(const ModuleConfiguration& configuration, int step,
                  const QString& unreadField = {});

// Takes a download block's checked reply (a step of RegisterMap::DownloadBlocks)
// into the configuration: the firmware, offset and switches, and the fields of
// the configuration registers, read with the input type of the same block and
// the configuration's output mode (no register holds it). A register the reply
// is too short for leaves its fields as they are; so do the wires for an input
// type without them, and list indexes beyond their list.
void TakeBlock(ModuleConfiguration& configuration, int step, const QByteArray& reply);
// Puts the configuration registers of a download block into the set; other
// blocks hold none.
void TakeRegisters(ConfigurationRegisters& registers, int step, const QByteArray& reply);
// Every configuration register into the configuration, as a download takes them,
// but for list indexes beyond their lists and R25 and B, which are taken as the
// registers hold them whatever the input type.
void Decode(ModuleConfiguration& configuration, const ConfigurationRegisters& registers);

} // namespace ConfigurationCodec
