/*
 * Turns a ModuleConfiguration into the register words an upload writes and reads download replies
 * back into it. Encode runs each upload step through EncodeStep, stops at the first value that
 * does not fit, and names that value's field through KeyOfStep. TakeBlock reads one download
 * block's reply, with word positions counted from the block's first register. In the configuration
 * block it reads the input type before any scaled value, because the divisor, the notation and the
 * alarm coding all depend on it. Decode wraps a complete register set as a reply so that the same
 * TakeBlock path reads it. Output values are scaled by the configuration's outputMode, which no
 * register holds.
 */
#include "model/ConfigurationCodec.h"

#include "model/ChoiceTables.h"
#include "model/ConfigurationFields.h"
#include "model/NumberFormat.h"
#include "model/RegisterCoding.h"

#include <algorithm>
#include <cmath>

namespace ConfigurationCodec {

namespace {

using namespace RegisterMap;

// Any mode other than 1, including an index outside the list, takes the first output mode's
// counts.
int countsPerUnit(const ModuleConfiguration& c)
{
    return ChoiceTables::OutputModes()[c.outputMode == 1 ? 1 : 0].countsPerUnit;
}

// RegisterCoding::Scaled gives a signed 16-bit count. Its bits become the unsigned register word,
// so -1 is sent as 0xFFFF.
std::optional<uint16_t> scaled(double value, double factor)
{
    const std::optional<int16_t> raw = RegisterCoding::Scaled(value, factor);
    return raw ? std::optional<uint16_t>(uint16_t(*raw)) : std::nullopt;
}

// R25 and B: the whole number, or 0 where the input type has none.
std::optional<uint16_t> thermistor(const std::optional<double>& value)
{
    // The factor of 1 keeps the whole number. An empty value, for an input type without these
    // registers, codes as 0 instead of stopping the upload.
    return value ? scaled(*value, 1) : std::optional<uint16_t>(0);
}

// An alarm value the register cannot hold (beyond its counts, or with equal scale
// ends anything but what a zero register stands for) would reach the module as
// another value: it does not code. Within reach the register holds the nearest count.
std::optional<uint16_t> alarm(const ModuleConfiguration& c, double value)
{
    using RegisterCoding::DecodeAlarm;
    const auto raw =
        RegisterCoding::EncodeAlarm(value, c.inputType, c.inputScaleStart, c.inputScaleEnd);
    if (!raw)
        return std::nullopt;
    const auto held = [&](int16_t counts) {
        return DecodeAlarm(counts, c.inputType, c.inputScaleStart, c.inputScaleEnd);
    };
    // One register count in input units is the gap between what counts 1 and 0 decode to. With
    // equal scale ends it is 0, so only a value that decodes almost exactly passes.
    const double count = c.inputScaleEnd == c.inputScaleStart ? 0 : std::abs(held(1) - held(0));
    // Half a count, plus a small relative margin for floating-point error. If one count is 0.1
    // units, 5.04 passes because the nearest held value is within 0.05 of it.
    const double tolerance = count / 2 + 1e-9 * std::max(1.0, std::abs(value));
    if (std::abs(held(*raw) - value) > tolerance)
        return std::nullopt;
    return uint16_t(*raw);
}

// State 2, undetermined, codes as off, just as 0 does.
bool isChecked(int state)
{
    return state == 1;
}

// Whether the unread field is one of the step's register.
bool unreadIn(const QString& unreadField, int step)
{
    // An empty key skips the lookup, and an unknown key finds no field; both give false.
    const ConfigurationFields::Field* field =
        unreadField.isEmpty() ? nullptr : ConfigurationFields::Find(unreadField);
    return field && field->reg == FirstConfiguration + step;
}

// Sets a list field when the list has the entry.
void select(int& field, int index, int count)
{
    // An index outside the list leaves the field at its earlier value.
    if (index >= 0 && index < count)
        field = index;
}

} // namespace

std::optional<uint16_t> EncodeStep(const ModuleConfiguration& c, int step,
                                   const QString& unreadField)
{
    // This check comes first, so a field whose text could not be read never has its stale value
    // written.
    if (unreadIn(unreadField, step))
        return std::nullopt;
    // With no input type chosen, this is the first type's divisor.
    const int divisor = ChoiceTables::InputDivisorOf(c.inputType);
    switch (FirstConfiguration + step) {
    case MaximumIN: return scaled(c.inputScaleEnd, divisor);
    case MinimumIN: return scaled(c.inputScaleStart, divisor);
    case OutputScaleEnd: return scaled(c.outputScaleEnd, countsPerUnit(c));
    case OutputScaleStart: return scaled(c.outputScaleStart, countsPerUnit(c));
    case MaximumOUT: return scaled(c.outputMaximum, countsPerUnit(c));
    case MinimumOUT: return scaled(c.outputMinimum, countsPerUnit(c));
    case FaultValue: return scaled(c.faultValue, countsPerUnit(c));
    case TypeAndFilter: return RegisterCoding::EncodeTypeAndFilter(c.filter, c.inputType);
    case OptionBits: {
        RegisterCoding::Options options;
        options.wires = c.wires;
        options.rejectionOn = isChecked(c.rejectionOn);
        options.rejection = c.rejection;
        // A negative resolution, meaning no entry chosen, codes as the first entry.
        options.resolution = std::max(c.resolution, 0);
        options.squareRoot = isChecked(c.squareRoot);
        options.alarmLevel = c.alarmLevel;
        options.alarmMemory = c.alarmMemory;
        options.faultAction = c.faultAction;
        return RegisterCoding::EncodeOptions(options);
    }
    case AlarmTrip: return alarm(c, c.alarmTrip);
    case AlarmRelease: return alarm(c, c.alarmRelease);
    case AlarmDelays: return RegisterCoding::EncodeDelays(c.tripDelay, c.releaseDelay);
    case ThermistorR25: return thermistor(c.r25);
    case ThermistorB: return thermistor(c.b);
    // Steps beyond the known registers give nothing, so Encode stops there.
    default: return std::nullopt;
    }
}

QString KeyOfStep(const ModuleConfiguration& c, int step, const QString& unreadField)
{
    if (unreadIn(unreadField, step))
        return unreadField;
    const int reg = FirstConfiguration + step;
    if (reg == OptionBits)
        return {};
    // One register holds both delays: the one that does not code is named.
    if (reg == AlarmDelays)
        return RegisterCoding::EncodeDelays(c.tripDelay, 0) ? QStringLiteral("RientroAllarme")
                                                            : QStringLiteral("ScattoAllarme");
    // The first field in table order that names the register is taken, so for the type-and-filter
    // register that is the input type.
    for (const ConfigurationFields::Field& field : ConfigurationFields::All())
        if (field.reg == reg)
            return field.key;
    return {};
}

Coding Encode(const ModuleConfiguration& configuration, const QString& unreadField)
{
    Coding coding;
    // Registers from failedStep onward stay 0, and failedStep stays -1 when every step codes.
    for (int step = 0; step < UploadWrites; ++step) {
        const std::optional<uint16_t> value = EncodeStep(configuration, step, unreadField);
        if (!value) {
            coding.failedStep = step;
            coding.key = KeyOfStep(configuration, step, unreadField);
            break;
        }
        coding.registers[size_t(step)] = *value;
    }
    return coding;
}

void TakeRegisters(ConfigurationRegisters& registers, int step, const QByteArray& reply)
{
    const Block& block = DownloadBlocks[size_t(step)];
    // Registers outside the configuration range, such as those of the firmware block, are skipped.
    // A word the reply is too short for leaves its entry as it was.
    for (int k = 0; k < block.count; ++k) {
        const int reg = block.first + k;
        if (reg < FirstConfiguration || reg > LastConfiguration)
            continue;
        if (const std::optional<uint16_t> word = RegisterCoding::Word(reply, k))
            registers[size_t(reg - FirstConfiguration)] = *word;
    }
}

void TakeBlock(ModuleConfiguration& c, int step, const QByteArray& reply)
{
    using namespace RegisterCoding;
    const int first = DownloadBlocks[size_t(step)].first;
    // n is a register number. Its word sits at n minus the block's first register in the reply.
    const auto reg = [&](int n) { return Word(reply, n - first); };

    switch (step) {
    case FirmwareStep:
        if (const auto firmware = reg(Firmware))
            c.firmware = FirmwareText(*firmware);
        break;
    case OffsetStep:
        if (const auto offset = reg(Offset))
            c.offset = int16_t(*offset);
        break;
    case SwitchStep:
        if (const auto switches = reg(DipSwitches))
            c.dipSwitches = DipMask(*switches);
        break;
    case ConfigurationStep: {
        // The input type first: it chooses the divisor and notation of the input values.
        if (const auto typeAndFilter = reg(RegisterMap::TypeAndFilter)) {
            const auto decoded = DecodeTypeAndFilter(*typeAndFilter);
            select(c.filter, decoded.filter, ChoiceTables::FilterCount);
            // An index outside its list keeps the field's earlier value.
            select(c.inputType, decoded.inputType, ChoiceTables::InputTypeCount);
        }
        // These are computed after the input type has been taken, so values are scaled by the
        // newly read type, not the one held before.
        const QString pattern = ConfigurationFields::InputPattern(c);
        const int divisor = ChoiceTables::InputDivisorOf(c.inputType);
        const auto outputValue = [&](int n, double& field) {
            if (const auto raw = reg(n))
                field = NumberFormat::Rounded(int16_t(*raw) / double(countsPerUnit(c)),
                                              ChoiceTables::OutputFormat);
        };
        const auto inputValue = [&](int n, double& field) {
            if (const auto raw = reg(n))
                field = NumberFormat::Rounded(int16_t(*raw) / double(divisor), pattern);
        };
        outputValue(OutputScaleEnd, c.outputScaleEnd);
        outputValue(OutputScaleStart, c.outputScaleStart);
        // The input scale ends are read before the alarm values, because DecodeAlarm below codes
        // those values against them.
        inputValue(MaximumIN, c.inputScaleEnd);
        inputValue(MinimumIN, c.inputScaleStart);
        outputValue(MaximumOUT, c.outputMaximum);
        outputValue(MinimumOUT, c.outputMinimum);
        outputValue(FaultValue, c.faultValue);

        if (const auto bits = reg(OptionBits)) {
            const Options options = DecodeOptions(*bits);
            // For an input type without wires, the wires bit is ignored and the field keeps its
            // value.
            if (ChoiceTables::UsesWires(c.inputType))
                c.wires = options.wires;
            c.rejectionOn = options.rejectionOn ? 1 : 0;
            c.rejection = options.rejection;
            c.resolution = options.resolution;
            c.squareRoot = options.squareRoot ? 1 : 0;
            c.alarmLevel = options.alarmLevel;
            c.alarmMemory = options.alarmMemory;
            c.faultAction = options.faultAction;
        }
        const auto alarmValue = [&](int n, double& field) {
            if (const auto raw = reg(n))
                field = NumberFormat::Rounded(
                    DecodeAlarm(int16_t(*raw), c.inputType, c.inputScaleStart, c.inputScaleEnd),
                    pattern);
        };
        alarmValue(AlarmTrip, c.alarmTrip);
        alarmValue(AlarmRelease, c.alarmRelease);
        if (const auto delays = reg(AlarmDelays)) {
            // The high byte holds the trip delay and the low byte the release delay. For example,
            // 0x0305 gives 3 and 5 seconds.
            c.tripDelay = *delays >> 8;
            c.releaseDelay = *delays & 0xFF;
        }
        break;
    }
    case ThermistorStep:
        // For an input type the R25 field does not apply to, both values are cleared to none
        // rather than kept.
        if (ConfigurationFields::ThermistorField().usedWith(c.inputType)) {
            if (const auto r25 = reg(ThermistorR25))
                c.r25 = int16_t(*r25);
            if (const auto b = reg(ThermistorB))
                c.b = int16_t(*b);
        } else {
            c.r25.reset();
            c.b.reset();
        }
        break;
    default: break;
    }
}

void Decode(ModuleConfiguration& configuration, const ConfigurationRegisters& registers)
{
    // Maps a register number to its index in the set.
    const auto at = [&](int reg) { return registers[size_t(reg - FirstConfiguration)]; };
    // A reply as the line brings it: address, function, count, the words, the CRC.
    const auto block = [&](int first, int count) {
        // Three leading bytes and two trailing bytes frame the words, so each word sits where
        // TakeBlock expects it in a real reply.
        QByteArray reply(3, '\0');
        for (int k = 0; k < count; ++k)
            reply += RegisterCoding::Bytes(at(first + k));
        return reply + QByteArray(2, '\0');
    };
    // Indexes beyond their lists are kept, so that a comparison can name them.
    const RegisterCoding::TypeAndFilter decoded = RegisterCoding::DecodeTypeAndFilter(at(TypeAndFilter));
    // These are set directly, bypassing select, so that indexes outside their lists survive.
    // TakeBlock's own select then leaves them as they are.
    configuration.inputType = decoded.inputType;
    configuration.filter = decoded.filter;
    // Twelve words, from the first configuration register up to the one before R25. R25 and B are
    // taken separately below.
    TakeBlock(configuration, ConfigurationStep, block(FirstConfiguration, 12));
    // These are taken whatever the input type, unlike in the ThermistorStep branch of TakeBlock.
    configuration.r25 = int16_t(at(ThermistorR25));
    configuration.b = int16_t(at(ThermistorB));
}

} // namespace ConfigurationCodec
