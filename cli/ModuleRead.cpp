/*
 * Runs a download through DeviceJob while listening to the exchange's blockRead signal, so each
 * block read lands in the returned ModuleRead. The firmware step's first word gives the firmware
 * text, the switch step's first word gives the DIP mask, and every block is added to the register
 * set. CodeProject and Compare work through the editor: its upload coding, and its output mode and
 * list texts.
 */
#include "cli/ModuleRead.h"

#include "app/modMain.h"
#include "cli/Console.h"
#include "cli/DeviceJob.h"
#include "editor/ctlR570_2.h"
#include "exchange/ModuleExchange.h"
#include "model/RegisterCoding.h"

#include <QComboBox>

ModuleRead ModuleRead::Run(ctlR570_2* editor, ModuleExchange* exchange)
{
    ModuleRead read;
    // The lambda captures the local result by reference, so it is disconnected before Run returns.
    const QMetaObject::Connection blocks = QObject::connect(
        exchange, &ModuleExchange::blockRead, [&read](int step, const QByteArray& reply) {
            // If a reply is too short for a first word, firmware and dipMask keep their defaults.
            // The block is still passed to TakeRegisters.
            const std::optional<uint16_t> first = RegisterCoding::Word(reply, 0);
            if (step == RegisterMap::FirmwareStep && first)
                read.firmware = RegisterCoding::FirmwareText(*first);
            else if (step == RegisterMap::SwitchStep && first)
                read.dipMask = RegisterCoding::DipMask(*first);
            ConfigurationCodec::TakeRegisters(read.registers, step, reply);
        });
    read.status = DeviceJob(editor, exchange, DeviceJob::Command::Download, false).Run();
    QObject::disconnect(blocks);
    return read;
}

ConfigurationComparison ModuleRead::Compare(const ConfigurationRegisters& project,
                                            const ConfigurationRegisters& module,
                                            const ctlR570_2* editor)
{
    return ConfigurationComparison::Of(project, module, editor->cmbModo->currentIndex(),
                                       &LocalText);
}

std::optional<ConfigurationRegisters> ModuleRead::CodeProject(ctlR570_2* editor)
{
    const ctlR570_2::UploadCoding coding = editor->CodeUpload();
    // A negative failedStep means every field coded, so the registers are returned.
    if (coding.failedStep < 0)
        return coding.registers;
    // As an upload says it, and the key last for a script.
    const ctlR570_2::UploadField field = editor->UploadFieldOf(coding.failedStep);
    Console::Err(LocalText(91).arg(field.caption));
    Console::Err(field.key);
    return std::nullopt;
}
