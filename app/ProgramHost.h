#pragma once

#include "editor/EditorHost.h"
#include "report/ReportHost.h"
#include "trend/TrendHost.h"

class EventLog;
class ProgramTexts;
class ProjectDocument;
class frmMain;

// The program's side of the module editor, the report and the trend: its string
// table in the user's language, its log, the project document (its configuration
// and path), its own files and the product's identity.

class ProgramHost : public EditorHost, public ReportHost, public TrendHost {
public:
    // The window whose editor finishes the edit under way before the report and
    // the trend take the document's configuration; none for an editor on its own.
    ProgramHost(const ProgramTexts& texts, EventLog& log, ProjectDocument& document,
                frmMain* window = nullptr)
        : m_texts(texts), m_log(log), m_document(document), m_window(window)
    {
    }

    QString Text(int id) const override;
    void Log(const QString& text) override;
    ProjectDocument& Document() override { return m_document; }
    QString ModelName() const override;
    void Localize(QWidget* form) const override;

    QString ProgramFile(const QString& name) const override;
    QString Caption() const override;
    QString TemplateFile() const override;
    QString TitleOffset() const override;
    QString ProjectPath() const override;
    std::optional<ModuleConfiguration> Configuration() const override;
    bool FinishEdit() const override;

private:
    const ProgramTexts& m_texts;
    EventLog& m_log;
    ProjectDocument& m_document;
    frmMain* m_window;
};
