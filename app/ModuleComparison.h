#pragma once

#include "exchange/ExchangeOutcome.h"
#include "model/ModuleConfiguration.h"

#include <QObject>

class EditorHost;
class ModuleExchange;
class ModuleSession;
class QWidget;

// Tools > Compare with module: the module's configuration is read by a session
// of the comparison's own over the program's line, so the editor stays as it is
// (the line's log and progress are the editor's as for any job), and set against what an
// upload of the editor's configuration would write; a message lists the differences, or says
// that there are none, or why the module could not be read.
class ModuleComparison : public QObject {
    Q_OBJECT
public:
    // project: the editor's configuration, every value of which codes.
    ModuleComparison(QWidget* window, EditorHost& host, ModuleExchange& line,
                     const ModuleConfiguration& project);

    // Reads the module; finished() once the message has been shown.
    void Start();

signals:
    void finished();

private:
    void Ended(const ExchangeOutcome& outcome);

    QWidget* m_window;
    EditorHost& m_host;
    ModuleSession* m_session;
    ModuleConfiguration m_project;
};
