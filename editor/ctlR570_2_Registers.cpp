// The module's configuration registers: the register value of each upload
// write coded from the editor's value, and the field behind it.

#include "editor/ctlR570_2.h"

#include "editor/EditorHost.h"
#include "model/ConfigurationCodec.h"
#include "program/OutcomeMessage.h"

ctlR570_2::UploadField ctlR570_2::UploadFieldOf(int step) const
{
    const QString key = ConfigurationCodec::KeyOfStep(m_model.Value(), step, m_model.FirstDraft());
    if (key.isEmpty())
        return {};
    return {key, OutcomeMessage::Caption(key, [this](int id) { return m_host.Text(id); })};
}
