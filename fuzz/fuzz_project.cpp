// A project file's bytes opened as File > Open opens them; what the editor then
// holds is listed and saved again.

#include "app/frmMain.h"
#include "app/modMain.h"
#include "editor/ctlR570_2.h"
#include "fuzz/FuzzProgram.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ctlR570_2* editor = FuzzProgram::Editor();
    const QString path = FuzzProgram::WriteFile(QStringLiteral("input.tnx"),
                                                reinterpret_cast<const char*>(data), size);
    if (App().MainWindow->OpenProject(path)) {
        // Whatever an opened file leaves in the editor can be saved and opened again.
        editor = App().CurrentModuleEditor;
        for (const ctlR570_2::ProjectEntry& entry : editor->ProjectEntries())
            (void)entry.shown.size();
        const QString again = FuzzProgram::File(QStringLiteral("again.tnx"));
        if (!App().MainWindow->SaveProject(again) || !App().MainWindow->OpenProject(again))
            std::abort();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
