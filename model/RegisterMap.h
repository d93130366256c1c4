#pragma once

#include <array>
#include <cstdint>

// The R570UNI2's registers: the only place their numbers, the download's read
// blocks, the upload's written offset, the command words and the status bits are
// written. Register numbers are protocol addresses counted from 0.
namespace RegisterMap {

// Read-only identity and switches.
constexpr int16_t Firmware = 0; // low byte: version number
constexpr int16_t Command = 1;  // written: command word; read: status word
constexpr int16_t Measured = 9; // test mode: measured value
constexpr int16_t Output = 10;  // test mode: output value; written: manual output
constexpr int16_t Offset = 12;  // output offset, signed counts
constexpr int16_t DipSwitches = 13;

// The configuration, read at these registers and written WrittenOffset higher.
constexpr int16_t MaximumIN = 14;
constexpr int16_t MinimumIN = 15;
constexpr int16_t OutputScaleEnd = 16;   // FS_OUT
constexpr int16_t OutputScaleStart = 17; // IS_OUT
constexpr int16_t MaximumOUT = 18;
constexpr int16_t MinimumOUT = 19;
constexpr int16_t FaultValue = 20;
constexpr int16_t TypeAndFilter = 21;
constexpr int16_t OptionBits = 22;
constexpr int16_t AlarmTrip = 23;
constexpr int16_t AlarmRelease = 24;
constexpr int16_t AlarmDelays = 25;
constexpr int16_t ThermistorR25 = 26;
constexpr int16_t ThermistorB = 27;
constexpr int16_t FirstConfiguration = MaximumIN;
constexpr int16_t LastConfiguration = ThermistorB;
constexpr int16_t WrittenOffset = 64;
constexpr int16_t Written(int16_t reg)
{
    return int16_t(reg + WrittenOffset);
}

// A download: one read per block, and the progress shown once the block is
// decoded (-1: unchanged).
struct Block {
    int16_t first;
    int16_t count;
    int progress;
};
constexpr std::array<Block, 5> DownloadBlocks = {{{Firmware, 1, 25},
                                                  {Offset, 1, 50},
                                                  {DipSwitches, 1, 75},
                                                  {FirstConfiguration, 12, -1},
                                                  {ThermistorR25, 2, 100}}};
// Download steps by what they read.
enum DownloadStep { FirmwareStep, OffsetStep, SwitchStep, ConfigurationStep, ThermistorStep };

// An upload writes the configuration registers in order, then the apply command.
constexpr int UploadWrites = LastConfiguration - FirstConfiguration + 1;
constexpr int ApplyStep = UploadWrites;

// Command words of register 1.
constexpr uint16_t ApplyConfiguration = 0x0001;
constexpr uint16_t NormalOperation = 0x0000;
constexpr uint16_t ManualControl = 0x4000;
constexpr uint16_t AlarmToggle = 0x0020;

// Status bits of register 1.
constexpr uint16_t OverflowBit = 0x0100;
constexpr uint16_t UnderflowBit = 0x0200;
constexpr uint16_t FaultBit = 0x0400;
constexpr uint16_t AlarmBit = 0x0020;

// SW2's first six switches: the module ignores a written configuration unless
// they are all OFF.
constexpr int ConfigurationSwitches = 0xFC;
constexpr int SwitchCount = 12;

} // namespace RegisterMap
