#include "model/ConfigurationComparison.h"

#include "model/ConfigurationFields.h"
#include "model/RegisterCoding.h"

namespace {

using namespace RegisterMap;

int at(int reg)
{
    return reg - FirstConfiguration;
}

// The bits of register 22 that a download reads for the input type.
uint16_t optionMask(int inputType)
{
    RegisterCoding::Options all;
    all.wires = ChoiceTables::UsesWires(inputType) ? 1 : 0;
    all.rejectionOn = all.squareRoot = true;
    all.rejection = all.alarmLevel = all.alarmMemory = all.faultAction = 1;
    all.resolution = 3;
    return RegisterCoding::EncodeOptions(all);
}

uint16_t maskOf(int reg, int inputType)
{
    if (reg == OptionBits)
        return optionMask(inputType);
    // A register none of whose fields the input type uses is not read at all.
    for (const ConfigurationFields::Field& field : ConfigurationFields::All())
        if (field.reg == reg && field.usedWith(inputType))
            return 0xFFFF;
    return 0;
}

} // namespace

ConfigurationComparison ConfigurationComparison::Of(const ConfigurationRegisters& project,
                                                    const ConfigurationRegisters& module,
                                                    int outputMode,
                                                    const ChoiceTables::TextLookup& text)
{
    const int inputType =
        RegisterCoding::DecodeTypeAndFilter(project[size_t(at(TypeAndFilter))]).inputType;
    // Only what the module uses for the project's input type is read.
    ConfigurationRegisters ours = project;
    ConfigurationRegisters theirs = module;
    for (int reg = FirstConfiguration; reg <= LastConfiguration; ++reg) {
        ours[size_t(at(reg))] &= maskOf(reg, inputType);
        theirs[size_t(at(reg))] &= maskOf(reg, inputType);
    }
    // Each set is read with its own input type and scale, as a download reads it.
    ModuleConfiguration projectValues;
    ModuleConfiguration moduleValues;
    projectValues.outputMode = moduleValues.outputMode = outputMode;
    ConfigurationCodec::Decode(projectValues, ours);
    ConfigurationCodec::Decode(moduleValues, theirs);

    ConfigurationComparison comparison;
    for (int reg = FirstConfiguration; reg <= LastConfiguration; ++reg) {
        const uint16_t mine = ours[size_t(at(reg))];
        const uint16_t found = theirs[size_t(at(reg))];
        if (mine == found)
            continue;
        comparison.registers.append(reg);
        const qsizetype before = comparison.differences.size();
        const ConfigurationFields::Field* first = nullptr;
        for (const ConfigurationFields::Field& field : ConfigurationFields::All()) {
            if (field.reg != reg)
                continue;
            if (!first)
                first = &field;
            const QString projectText = field.shown(projectValues, text);
            const QString moduleText = field.shown(moduleValues, text);
            if (projectText != moduleText)
                comparison.differences.append({field.key, projectText, moduleText});
        }
        // Values apart by less than the notation shows are told by their counts.
        if (comparison.differences.size() == before && first)
            comparison.differences.append(
                {first->key,
                 QStringLiteral("%1 (%2)").arg(first->shown(projectValues, text)).arg(int16_t(mine)),
                 QStringLiteral("%1 (%2)").arg(first->shown(moduleValues, text)).arg(int16_t(found))});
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
