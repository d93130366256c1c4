// The module's configuration registers: a download reply decoded into the
// editor's fields, and the register value of each upload write coded from them,
// both by the configuration's register coding. Fields are written through the
// controls, so their change rules run as after an edit by hand.

#include "editor/ctlR570_2.h"

#include "editor/EditorHost.h"
#include "editor/ctlDIP_Integer.h"
#include "model/ConfigurationCodec.h"
#include "model/ConfigurationFields.h"
#include "model/RegisterMap.h"
#include "program/OutcomeMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void ctlR570_2::GetParams(int step, const QByteArray& params)
{
    ModuleConfiguration read = Configuration();
    ConfigurationCodec::TakeBlock(read, step, params);
    ShowBlock(step, read);
}

void ctlR570_2::ShowBlock(int step, const ModuleConfiguration& read)
{
    const auto text = [&read](const char* key) {
        return ConfigurationFields::Find(QString::fromLatin1(key))->text(read);
    };

    switch (step) {
    case RegisterMap::FirmwareStep:
        m_firmware = read.firmware;
        lblVersFirmwareModulo->setText(m_firmware);
        break;
    case RegisterMap::OffsetStep:
        m_offset = read.offset;
        lblOffset->setText(read.offset ? QString::number(*read.offset) : QString());
        break;
    case RegisterMap::SwitchStep:
        m_dipMask = read.dipSwitches;
        DipSwitches->setStato(m_dipMask);
        break;
    case RegisterMap::ConfigurationStep:
        // The input type first: its rules run on its change, and it chooses the
        // notation of the input values.
        cmbFiltro->setCurrentIndex(read.filter);
        cmbTipo->setCurrentIndex(read.inputType);
        txtMaxRangeOUTModulo->setText(text("FS_OUT"));
        txtMinRangeOUTModulo->setText(text("IS_OUT"));
        txtMaxINModulo->setText(text("MassimoIN"));
        txtMinINModulo->setText(text("MinimoIN"));
        txtMaxOUTModulo->setText(text("MassimoOUT"));
        txtMinOUTModulo->setText(text("MinimoOUT"));
        txtFault->setText(text("ValoreFAULT"));
        cmbFili->setCurrentIndex(read.wires);
        chkReiezione->setChecked(read.rejectionOn == 1);
        cmbReiezione->setCurrentIndex(read.rejection);
        cmbRisoluzione->setCurrentIndex(read.resolution);
        chkLinearizzazione->setChecked(read.squareRoot == 1);
        cmbTipoAll1->setCurrentIndex(read.alarmLevel);
        cmbTipoAll2->setCurrentIndex(read.alarmMemory);
        cmbRele->setCurrentIndex(read.faultAction);
        txtSoglia->setText(text("SogliaAllarme"));
        txtIsteresi->setText(text("IsteresiAllarme"));
        txtScatto->setText(text("ScattoAllarme"));
        txtRientro->setText(text("RientroAllarme"));
        break;
    case RegisterMap::ThermistorStep:
        txtR25->setText(text("R25"));
        txtParB->setText(text("ParB"));
        break;
    default: break;
    }
}

std::optional<uint16_t> ctlR570_2::SetParams(int step) const
{
    QString unread;
    const ModuleConfiguration configuration = Configuration(&unread);
    return ConfigurationCodec::EncodeStep(configuration, step, unread);
}

ctlR570_2::UploadField ctlR570_2::UploadFieldOf(int step) const
{
    QString unread;
    const ModuleConfiguration configuration = Configuration(&unread);
    const QString key = ConfigurationCodec::KeyOfStep(configuration, step, unread);
    if (key.isEmpty())
        return {};
    return {key, OutcomeMessage::Caption(key, [this](int id) { return m_host.Text(id); })};
}
