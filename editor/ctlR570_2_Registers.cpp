// The module's configuration registers: a download reply decoded into the
// editor's fields, and the register value of each upload write coded from them.
// Fields are written through the controls, so their change rules run as after an
// edit by hand.

#include "editor/ctlR570_2.h"

#include "editor/ctlDIP_Integer.h"
#include "model/ChoiceTables.h"
#include "model/NumberFormat.h"
#include "model/RegisterCoding.h"
#include "model/RegisterMap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Selects the entry when the list has it; an index beyond the list leaves the
// selection as it is.
void selectEntry(QComboBox* list, int index)
{
    if (index < list->count())
        list->setCurrentIndex(index);
}

bool typeHas(int inputType, bool ChoiceTables::InputType::*feature)
{
    const ChoiceTables::InputType* type = ChoiceTables::InputTypeAt(inputType);
    return type && type->*feature;
}

// The silicon sensors keep R25 and B in registers 26 and 27 as the NTC does,
// though only the NTC's are edited.
bool readsThermistorRegisters(int inputType)
{
    if (typeHas(inputType, &ChoiceTables::InputType::thermistor))
        return true;
    return inputType >= 0 && inputType < ChoiceTables::InputTypeCount &&
           QLatin1String(ChoiceTables::InputTypes()[size_t(inputType)].text)
               .startsWith(QLatin1String("KTY"));
}

// A number box's value times the factor, as a register.
std::optional<uint16_t> scaledBox(const QLineEdit* box, double factor)
{
    const std::optional<double> value = NumberFormat::Read(box->text());
    if (!value)
        return std::nullopt;
    const std::optional<int16_t> raw = RegisterCoding::Scaled(*value, factor);
    return raw ? std::optional<uint16_t>(uint16_t(*raw)) : std::nullopt;
}

// R25 and B: the whole number of the box, or 0 when the box holds none ("n/a").
std::optional<uint16_t> thermistorBox(const QLineEdit* box)
{
    if (!NumberFormat::Read(box->text()))
        return uint16_t(0);
    return scaledBox(box, 1);
}

// The delays register of the two boxes' whole numbers.
std::optional<uint16_t> EncodeDelaysOf(const QString& trip, const QString& release)
{
    const std::optional<int64_t> tripValue = NumberFormat::ReadWhole(trip);
    const std::optional<int64_t> releaseValue = NumberFormat::ReadWhole(release);
    if (!tripValue || !releaseValue)
        return std::nullopt;
    return RegisterCoding::EncodeDelays(*tripValue, *releaseValue);
}

} // namespace

void ctlR570_2::GetParams(int step, const QByteArray& params)
{
    using namespace RegisterCoding;
    // Register n of a block starting at register first.
    const auto reg = [&params](int n, int first) { return Word(params, n - first); };

    switch (step) {
    case RegisterMap::FirmwareStep:
        if (const auto firmware = Word(params, 0))
            lblVersFirmwareModulo->setText(FirmwareText(*firmware));
        break;
    case RegisterMap::OffsetStep:
        if (const auto offset = Word(params, 0))
            lblOffset->setText(QString::number(int16_t(*offset)));
        break;
    case RegisterMap::SwitchStep:
        if (const auto switches = Word(params, 0)) {
            m_dipMask = DipMask(*switches);
            DipSwitches->setStato(m_dipMask);
        }
        break;
    case RegisterMap::ConfigurationStep: {
        const auto block = [&](int n) { return reg(n, RegisterMap::FirstConfiguration); };
        // The input type first: it chooses the divisor and pattern of the input
        // values, and its rules run when it changes.
        if (const auto typeAndFilter = block(RegisterMap::TypeAndFilter)) {
            const TypeAndFilter decoded = DecodeTypeAndFilter(*typeAndFilter);
            selectEntry(cmbFiltro, decoded.filter);
            selectEntry(cmbTipo, decoded.inputType);
        }
        const auto outputBox = [&](int n, QLineEdit* box) {
            if (const auto raw = block(n))
                box->setText(NumberFormat::Format(int16_t(*raw) / double(OutputCountsPerUnit),
                                                  ChoiceTables::OutputFormat));
        };
        const auto inputBox = [&](int n, QLineEdit* box, double& copy) {
            if (const auto raw = block(n)) {
                box->setText(
                    NumberFormat::Format(int16_t(*raw) / double(InputDivisor), InputFormat));
                copy = *NumberFormat::Read(box->text());
            }
        };
        outputBox(RegisterMap::OutputScaleEnd, txtMaxRangeOUTModulo);
        outputBox(RegisterMap::OutputScaleStart, txtMinRangeOUTModulo);
        inputBox(RegisterMap::MaximumIN, txtMaxINModulo, MassimoIN);
        inputBox(RegisterMap::MinimumIN, txtMinINModulo, MinimoIN);
        outputBox(RegisterMap::MaximumOUT, txtMaxOUTModulo);
        outputBox(RegisterMap::MinimumOUT, txtMinOUTModulo);
        outputBox(RegisterMap::FaultValue, txtFault);

        const int inputType = cmbTipo->currentIndex();
        if (const auto bits = block(RegisterMap::OptionBits)) {
            const Options options = DecodeOptions(*bits);
            if (typeHas(inputType, &ChoiceTables::InputType::wires))
                selectEntry(cmbFili, options.wires);
            chkReiezione->setChecked(options.rejectionOn);
            selectEntry(cmbReiezione, options.rejection);
            selectEntry(cmbRisoluzione, options.resolution);
            chkLinearizzazione->setChecked(options.squareRoot);
            selectEntry(cmbTipoAll1, options.alarmLevel);
            selectEntry(cmbTipoAll2, options.alarmMemory);
            selectEntry(cmbRele, options.faultAction);
        }
        const auto alarmBox = [&](int n, QLineEdit* box) {
            if (const auto raw = block(n))
                box->setText(NumberFormat::Format(
                    DecodeAlarm(int16_t(*raw), inputType, MinimoIN, MassimoIN), InputFormat));
        };
        alarmBox(RegisterMap::AlarmTrip, txtSoglia);
        alarmBox(RegisterMap::AlarmRelease, txtIsteresi);
        if (const auto delays = block(RegisterMap::AlarmDelays)) {
            txtScatto->setText(QString::number(*delays >> 8));
            txtRientro->setText(QString::number(*delays & 0xFF));
        }
        break;
    }
    case RegisterMap::ThermistorStep:
        if (readsThermistorRegisters(cmbTipo->currentIndex())) {
            if (const auto r25 = reg(RegisterMap::ThermistorR25, RegisterMap::ThermistorR25))
                txtR25->setText(QString::number(int16_t(*r25)));
            if (const auto b = reg(RegisterMap::ThermistorB, RegisterMap::ThermistorR25))
                txtParB->setText(QString::number(int16_t(*b)));
        } else {
            txtR25->setText(QStringLiteral("n/a"));
            txtParB->setText(QStringLiteral("n/a"));
        }
        break;
    default: break;
    }
}

std::optional<uint16_t> ctlR570_2::SetParams(int step) const
{
    using namespace RegisterCoding;
    const auto alarm = [this](const QLineEdit* box) -> std::optional<uint16_t> {
        const std::optional<double> value = NumberFormat::Read(box->text());
        const std::optional<double> minimum = NumberFormat::Read(txtMinINModulo->text());
        const std::optional<double> maximum = NumberFormat::Read(txtMaxINModulo->text());
        if (!value || !minimum || !maximum)
            return std::nullopt;
        const auto raw = EncodeAlarm(*value, cmbTipo->currentIndex(), *minimum, *maximum);
        return raw ? std::optional<uint16_t>(uint16_t(*raw)) : std::nullopt;
    };

    std::optional<uint16_t> value;
    switch (RegisterMap::FirstConfiguration + step) {
    case RegisterMap::MaximumIN: value = scaledBox(txtMaxINModulo, InputDivisor); break;
    case RegisterMap::MinimumIN: value = scaledBox(txtMinINModulo, InputDivisor); break;
    case RegisterMap::OutputScaleEnd:
        value = scaledBox(txtMaxRangeOUTModulo, OutputCountsPerUnit);
        break;
    case RegisterMap::OutputScaleStart:
        value = scaledBox(txtMinRangeOUTModulo, OutputCountsPerUnit);
        break;
    case RegisterMap::MaximumOUT: value = scaledBox(txtMaxOUTModulo, OutputCountsPerUnit); break;
    case RegisterMap::MinimumOUT: value = scaledBox(txtMinOUTModulo, OutputCountsPerUnit); break;
    case RegisterMap::FaultValue: value = scaledBox(txtFault, OutputCountsPerUnit); break;
    case RegisterMap::TypeAndFilter:
        value = EncodeTypeAndFilter(cmbFiltro->currentIndex(), cmbTipo->currentIndex());
        break;
    case RegisterMap::OptionBits: {
        Options options;
        options.wires = cmbFili->currentIndex();
        options.rejectionOn = chkReiezione->isChecked();
        options.rejection = cmbReiezione->currentIndex();
        options.resolution = std::max(cmbRisoluzione->currentIndex(), 0);
        options.squareRoot = chkLinearizzazione->isChecked();
        options.alarmLevel = cmbTipoAll1->currentIndex();
        options.alarmMemory = cmbTipoAll2->currentIndex();
        options.faultAction = cmbRele->currentIndex();
        value = EncodeOptions(options);
        break;
    }
    case RegisterMap::AlarmTrip: value = alarm(txtSoglia); break;
    case RegisterMap::AlarmRelease: value = alarm(txtIsteresi); break;
    case RegisterMap::AlarmDelays:
        value = EncodeDelaysOf(txtScatto->text(), txtRientro->text());
        break;
    case RegisterMap::ThermistorR25: value = thermistorBox(txtR25); break;
    case RegisterMap::ThermistorB: value = thermistorBox(txtParB); break;
    default: break;
    }
    return value;
}

ctlR570_2::UploadField ctlR570_2::UploadFieldOf(int step) const
{
    const auto field = [](const char* key, const QLabel* caption) {
        QString text = caption->text().trimmed();
        if (text.endsWith(QLatin1Char(':')))
            text.chop(1);
        return UploadField{QString::fromLatin1(key), text};
    };
    switch (RegisterMap::FirstConfiguration + step) {
    case RegisterMap::MaximumIN: return field("MassimoIN", lblMaxRange);
    case RegisterMap::MinimumIN: return field("MinimoIN", lblMinRange);
    case RegisterMap::OutputScaleEnd: return field("FS_OUT", lblMaxRangeOut);
    case RegisterMap::OutputScaleStart: return field("IS_OUT", lblMinRangeOut);
    case RegisterMap::MaximumOUT: return field("MassimoOUT", lblMaxOUT);
    case RegisterMap::MinimumOUT: return field("MinimoOUT", lblMinOUT);
    case RegisterMap::FaultValue: return field("ValoreFAULT", lblFault);
    case RegisterMap::TypeAndFilter: return field("TipoIngresso", lblcbTipo);
    case RegisterMap::AlarmTrip: return field("SogliaAllarme", lblSoglia);
    case RegisterMap::AlarmRelease: return field("IsteresiAllarme", lblIsteresi);
    case RegisterMap::AlarmDelays:
        // One register holds both delays: the one that does not code is named.
        return EncodeDelaysOf(txtScatto->text(), QStringLiteral("0"))
                   ? field("RientroAllarme", lblRientro)
                   : field("ScattoAllarme", lblScatto);
    case RegisterMap::ThermistorR25: return field("R25", lblR25);
    case RegisterMap::ThermistorB: return field("ParB", lblParB);
    default: return {};
    }
}
