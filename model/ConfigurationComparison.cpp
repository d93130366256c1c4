#include "model/ConfigurationComparison.h"

#include "model/NumberFormat.h"
#include "model/RegisterCoding.h"

#include <vector>

namespace {

using namespace RegisterMap;

struct Field {
    const char* key;
    QString text;
};

int at(int reg)
{
    return reg - FirstConfiguration;
}

int inputTypeOf(const ConfigurationRegisters& registers)
{
    return RegisterCoding::DecodeTypeAndFilter(registers[size_t(at(TypeAndFilter))]).inputType;
}

bool typeHas(int inputType, bool ChoiceTables::InputType::*feature)
{
    const ChoiceTables::InputType* type = ChoiceTables::InputTypeAt(inputType);
    return type && type->*feature;
}

bool usesThermistorRegisters(int inputType)
{
    using ChoiceTables::InputTypeId;
    return inputType == int(InputTypeId::KTY81) || inputType == int(InputTypeId::KTY84) ||
           inputType == int(InputTypeId::NTC);
}

// The bits of register 22 that a download reads for the input type.
uint16_t optionMask(int inputType)
{
    RegisterCoding::Options all;
    all.wires = typeHas(inputType, &ChoiceTables::InputType::wires) ? 1 : 0;
    all.rejectionOn = all.squareRoot = true;
    all.rejection = all.alarmLevel = all.alarmMemory = all.faultAction = 1;
    all.resolution = 3;
    return RegisterCoding::EncodeOptions(all);
}

QString entry(const QStringList& list, int index)
{
    return index >= 0 && index < list.size() ? list[index] : QString::number(index);
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The fields of one register as a download would show them, read with the input
// type and scale of the same register set.
class Reader {
public:
    Reader(const ConfigurationRegisters& registers, int outputMode,
           const ChoiceTables::TextLookup& text)
        : m_registers(registers), m_text(text), m_inputType(inputTypeOf(registers))
    {
        const ChoiceTables::InputType* type = ChoiceTables::InputTypeAt(m_inputType);
        m_divisor = (type ? *type : ChoiceTables::InputTypes()[0]).divisor;
        m_inputFormat = ChoiceTables::InputFormat(m_divisor);
        const size_t mode =
            outputMode >= 0 && outputMode < ChoiceTables::OutputModeCount ? size_t(outputMode) : 0;
        m_countsPerUnit = ChoiceTables::OutputModes()[mode].countsPerUnit;
        m_minimum = signedAt(MinimumIN) / double(m_divisor);
        m_maximum = signedAt(MaximumIN) / double(m_divisor);
    }

    // The fields of the register holding word.
    std::vector<Field> Fields(int reg, uint16_t word) const
    {
        const auto input = [&](double value) { return NumberFormat::Format(value, m_inputFormat); };
        const auto output = [&] {
            return NumberFormat::Format(int16_t(word) / double(m_countsPerUnit),
                                        ChoiceTables::OutputFormat);
        };
        switch (reg) {
        case MaximumIN: return {{"MassimoIN", input(m_maximum)}};
        case MinimumIN: return {{"MinimoIN", input(m_minimum)}};
        case OutputScaleEnd: return {{"FS_OUT", output()}};
        case OutputScaleStart: return {{"IS_OUT", output()}};
        case MaximumOUT: return {{"MassimoOUT", output()}};
        case MinimumOUT: return {{"MinimoOUT", output()}};
        case FaultValue: return {{"ValoreFAULT", output()}};
        case TypeAndFilter: {
            const RegisterCoding::TypeAndFilter decoded = RegisterCoding::DecodeTypeAndFilter(word);
            return {
                {"TipoIngresso", entry(ChoiceTables::InputTypeEntries(m_text), decoded.inputType)},
                {"FiltroUscita", entry(ChoiceTables::FilterEntries(m_text), decoded.filter)}};
        }
        case OptionBits: {
            const RegisterCoding::Options o = RegisterCoding::DecodeOptions(word);
            return {
                {"3o4_fili", entry(ChoiceTables::WiresEntries(), o.wires)},
                {"ReiezioneAbilitata", flag(o.rejectionOn)},
                {"Reiezione", entry(ChoiceTables::RejectionEntries(), o.rejection)},
                {"Risoluzione", entry(ChoiceTables::ResolutionEntries(), o.resolution)},
                {"Linearizzazione", flag(o.squareRoot)},
                {"TipoAllarme1", entry(ChoiceTables::AlarmLevelEntries(m_text), o.alarmLevel)},
                {"TipoAllarme2", entry(ChoiceTables::AlarmMemoryEntries(m_text), o.alarmMemory)},
                {"AzioneFAULT", entry(ChoiceTables::RelayActionEntries(m_text), o.faultAction)}};
        }
        case AlarmTrip:
        case AlarmRelease:
            return {{reg == AlarmTrip ? "SogliaAllarme" : "IsteresiAllarme",
                     input(RegisterCoding::DecodeAlarm(int16_t(word), m_inputType, m_minimum,
                                                       m_maximum))}};
        case AlarmDelays:
            return {{"ScattoAllarme", QString::number(word >> 8)},
                    {"RientroAllarme", QString::number(word & 0xFF)}};
        case ThermistorR25: return {{"R25", QString::number(int16_t(word))}};
        case ThermistorB: return {{"ParB", QString::number(int16_t(word))}};
        default: return {};
        }
    }

private:
    int16_t signedAt(int reg) const { return int16_t(m_registers[size_t(at(reg))]); }

    const ConfigurationRegisters& m_registers;
    const ChoiceTables::TextLookup& m_text;
    int m_inputType;
    int m_divisor = 1;
    QString m_inputFormat;
    int m_countsPerUnit = 1;
    double m_minimum = 0;
    double m_maximum = 0;
};

} // namespace

ConfigurationComparison ConfigurationComparison::Of(const ConfigurationRegisters& project,
                                                    const ConfigurationRegisters& module,
                                                    int outputMode,
                                                    const ChoiceTables::TextLookup& text)
{
    const int inputType = inputTypeOf(project);
    const Reader projectFields(project, outputMode, text);
    const Reader moduleFields(module, outputMode, text);
    ConfigurationComparison comparison;
    for (int reg = FirstConfiguration; reg <= LastConfiguration; ++reg) {
        uint16_t mask = 0xFFFF;
        if (reg == OptionBits)
            mask = optionMask(inputType);
        else if ((reg == ThermistorR25 || reg == ThermistorB) &&
                 !usesThermistorRegisters(inputType))
            mask = 0;
        const uint16_t mine = project[size_t(at(reg))] & mask;
        const uint16_t theirs = module[size_t(at(reg))] & mask;
        if (mine == theirs)
            continue;
        comparison.registers.append(reg);
        const std::vector<Field> ours = projectFields.Fields(reg, mine);
        const std::vector<Field> found = moduleFields.Fields(reg, theirs);
        const qsizetype before = comparison.differences.size();
        for (size_t k = 0; k < ours.size(); ++k)
            if (ours[k].text != found[k].text)
                comparison.differences.append(
                    {QString::fromLatin1(ours[k].key), ours[k].text, found[k].text});
        // Values apart by less than the notation shows are told by their counts.
        if (comparison.differences.size() == before)
            comparison.differences.append(
                {QString::fromLatin1(ours[0].key),
                 QStringLiteral("%1 (%2)").arg(ours[0].text).arg(int16_t(mine)),
                 QStringLiteral("%1 (%2)").arg(found[0].text).arg(int16_t(theirs))});
    }
    return comparison;
}

QStringList ConfigurationComparison::Lines(const QString& format) const
{
    QStringList lines;
    for (const Difference& difference : differences)
        lines << format.arg(difference.key, difference.project, difference.module);
    return lines;
}

void ConfigurationComparison::TakeBlock(ConfigurationRegisters& registers, int step,
                                        const QByteArray& reply)
{
    const Block& block = DownloadBlocks[size_t(step)];
    for (int k = 0; k < block.count; ++k) {
        const int reg = block.first + k;
        if (reg < FirstConfiguration || reg > LastConfiguration)
            continue;
        if (const std::optional<uint16_t> word = RegisterCoding::Word(reply, k))
            registers[size_t(at(reg))] = *word;
    }
}
