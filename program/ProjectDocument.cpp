/*
 * Tracks whether the project differs from its saved state and announces each flip of that mark
 * through modifiedChanged; SetEdited, Replace and MarkSaved all run their change inside Change,
 * which compares the mark before and after.
 */
#include "program/ProjectDocument.h"

namespace {

// The module's own values, which a project never holds, do not make it modified.
ModuleConfiguration projectPart(ModuleConfiguration configuration)
{
    configuration.firmware.clear();
    configuration.dipSwitches = 0;
    configuration.offset.reset();
    return configuration;
}

} // namespace

bool ProjectDocument::IsProjectModified() const
{
    return !m_draft.isEmpty() || projectPart(m_edited) != projectPart(m_saved);
}

template <typename Update>
void ProjectDocument::Change(Update update)
{
    // Sampled first so the signal fires only on a real flip: an edit while a draft stays pending
    // emits nothing.
    const bool before = IsProjectModified();
    update();
    if (IsProjectModified() != before)
        emit modifiedChanged(!before);
}


void ProjectDocument::SetEdited(const ModuleConfiguration& configuration, const QString& draft)
{
    Change([&] {
        m_edited = configuration;
        m_draft = draft;
    });
}

void ProjectDocument::Replace(const ModuleConfiguration& configuration)
{
    Change([&] {
        m_edited = configuration;
        m_saved = configuration;
        m_draft.clear();
    });
}

void ProjectDocument::MarkSaved()
{
    Change([&] { m_saved = m_edited; });
}
