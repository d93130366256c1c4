// The editor as a view of a configuration value: the value its controls show,
// a value shown in them, and the project file and register members the design
// names, each over the value.

#include "editor/ctlR570_2.h"

#include "editor/EditorHost.h"
#include "editor/FocusRules.h"
#include "model/ConfigurationFields.h"
#include "model/NumberFormat.h"
#include "model/ProjectFile.h"
#include "program/OutcomeMessage.h"
#include "utility/Ini.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Maps a check box's three states to the integers the configuration stores: Checked 1,
// PartiallyChecked 2, anything else 0.
int checkState(const QCheckBox* box)
{
    return box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
}

// This reverses the mapping above, so any integer other than 1 or 2 shows as Unchecked.
Qt::CheckState checkState(int state)
{
    return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

// Builds a fresh value from the controls' current texts and choices. A field whose box cannot be
// read therefore holds whatever a default-constructed ModuleConfiguration gives it. When unreadKey
// is given and still empty, it receives the project-file key of the first unreadable box in the
// order below, and later failures leave it alone. For example, unreadable MinimoIN and ValoreFAULT
// boxes yield MinimoIN.
ModuleConfiguration ctlR570_2::Configuration(QString* unreadKey) const
{
    ModuleConfiguration c;
    // A box whose text is no number keeps the field's value; the first such box
    // is named.
    const auto number = [&](const QLineEdit* box, const char* key, double& field) {
        if (const std::optional<double> value = NumberFormat::Read(box->text()))
            field = *value;
        else if (unreadKey && unreadKey->isEmpty())
            *unreadKey = QString::fromLatin1(key);
    };
    const auto whole = [&](const QLineEdit* box, const char* key, int64_t& field) {
        if (const std::optional<int64_t> value = NumberFormat::ReadWhole(box->text()))
            field = *value;
        else if (unreadKey && unreadKey->isEmpty())
            *unreadKey = QString::fromLatin1(key);
    };
    c.description = ProjectFile::ReadsBack(txtDescrizione->text());
    c.inputType = cmbTipo->currentIndex();
    number(txtMinINModulo, "MinimoIN", c.inputScaleStart);
    number(txtMaxINModulo, "MassimoIN", c.inputScaleEnd);
    c.wires = cmbFili->currentIndex();
    c.rejection = cmbReiezione->currentIndex();
    c.rejectionOn = checkState(chkReiezione);
    c.resolution = cmbRisoluzione->currentIndex();
    // R25 and B are optional and store the read result as it is. Text that is no number leaves
    // them empty and is never reported through unreadKey.
    c.r25 = NumberFormat::Read(txtR25->text());
    c.b = NumberFormat::Read(txtParB->text());
    c.outputMode = cmbModo->currentIndex();
    // FS_OUT is read before IS_OUT, so when both boxes fail it is FS_OUT that gets named.
    number(txtMaxRangeOUTModulo, "FS_OUT", c.outputScaleEnd);
    number(txtMinRangeOUTModulo, "IS_OUT", c.outputScaleStart);
    number(txtMinOUTModulo, "MinimoOUT", c.outputMinimum);
    number(txtMaxOUTModulo, "MassimoOUT", c.outputMaximum);
    number(txtFault, "ValoreFAULT", c.faultValue);
    c.filter = cmbFiltro->currentIndex();
    c.squareRoot = checkState(chkLinearizzazione);
    number(txtSoglia, "SogliaAllarme", c.alarmTrip);
    number(txtIsteresi, "IsteresiAllarme", c.alarmRelease);
    whole(txtScatto, "ScattoAllarme", c.tripDelay);
    whole(txtRientro, "RientroAllarme", c.releaseDelay);
    c.alarmLevel = cmbTipoAll1->currentIndex();
    c.alarmMemory = cmbTipoAll2->currentIndex();
    c.faultAction = cmbRele->currentIndex();
    // Firmware, DIP switches and offset have no editable control, so they are taken from the
    // editor's members.
    c.firmware = m_firmware;
    c.dipSwitches = m_dipMask;
    c.offset = m_offset;
    return c;
}

void ctlR570_2::Show(const ModuleConfiguration& c)
{
    // The input type first: its rules run on its change, and it chooses the
    // notation of the input values.
    cmbTipo->setCurrentIndex(c.inputType);
    // Each box's text comes from the field table, which formats the value by its key. The key must
    // exist there, because Find's result is dereferenced.
    const auto text = [&c](const char* key) {
        return ConfigurationFields::Find(QString::fromLatin1(key))->text(c);
    };
    txtDescrizione->setText(c.description);
    txtMinINModulo->setText(text("MinimoIN"));
    txtMaxINModulo->setText(text("MassimoIN"));
    cmbFili->setCurrentIndex(c.wires);
    cmbReiezione->setCurrentIndex(c.rejection);
    chkReiezione->setCheckState(checkState(c.rejectionOn));
    cmbRisoluzione->setCurrentIndex(c.resolution);
    txtR25->setText(text("R25"));
    txtParB->setText(text("ParB"));
    cmbModo->setCurrentIndex(c.outputMode);
    txtMaxRangeOUTModulo->setText(text("FS_OUT"));
    txtMinRangeOUTModulo->setText(text("IS_OUT"));
    txtMinOUTModulo->setText(text("MinimoOUT"));
    txtMaxOUTModulo->setText(text("MassimoOUT"));
    txtFault->setText(text("ValoreFAULT"));
    cmbFiltro->setCurrentIndex(c.filter);
    chkLinearizzazione->setCheckState(checkState(c.squareRoot));
    txtSoglia->setText(text("SogliaAllarme"));
    txtIsteresi->setText(text("IsteresiAllarme"));
    txtScatto->setText(text("ScattoAllarme"));
    txtRientro->setText(text("RientroAllarme"));
    cmbTipoAll1->setCurrentIndex(c.alarmLevel);
    cmbTipoAll2->setCurrentIndex(c.alarmMemory);
    cmbRele->setCurrentIndex(c.faultAction);
    // These run once every control above already holds the new value.
    RefreshInputSection(false);
    RefreshOutputSection(false);
}

QList<ctlR570_2::ProjectEntry> ctlR570_2::ProjectEntries() const
{
    QList<ProjectEntry> entries;
    // The entries come from the value the controls give now, with captions looked up in the host's
    // string table.
    for (const ProjectFile::Entry& entry :
         ProjectFile::Entries(Configuration(), [this](int id) { return m_host.Text(id); }))
        entries.append({entry.section, entry.key, entry.value, entry.shown});
    return entries;
}

bool ctlR570_2::FinishEdit() const
{
    QWidget* focus = QApplication::focusWidget();
    // This is true with no focused widget or with the focus outside this editor, since then none
    // of its edits is open. Otherwise the focused box's rules decide.
    return !focus || !isAncestorOf(focus) || FocusRules::FinishEdit(focus);
}

bool ctlR570_2::Salva(const QString& path)
{
    return ProjectFile::Write(Configuration(), path);
}

bool ctlR570_2::Carica(Ini& ini)
{
    // The file is read on top of the current value. When no configuration comes back, false is
    // returned and the controls stay as they are.
    const ProjectFile::Reading reading = ProjectFile::Read(ini.File(), Configuration());
    if (!reading.configuration)
        return false;
    Show(*reading.configuration);
    return true;
}

int ctlR570_2::WiresCode() const
{
    // Returns the wires field's text in the current value as a number; QString::toInt gives 0 when
    // that text is no integer.
    return ConfigurationFields::Find(QStringLiteral("3o4_fili"))->text(Configuration()).toInt();
}
