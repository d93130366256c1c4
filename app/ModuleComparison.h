#pragma once

#include "exchange/ExchangeOutcome.h"
#include "model/ModuleConfiguration.h"

#include <QObject>

class CommControl;
class EditorHost;
class ModuleExchange;
class ModuleSession;
class QWidget;

// Tools > Compare with module: the module's configuration is read by a session
// of the comparison's own, so the editor stays as it is, and set against what an
// upload of the editor's configuration would write; a message lists the differences, or says
// that there are none, or why the module could not be read.
class ModuleComparison : public QObject {
    Q_OBJECT
public:
    // project: the editor's configuration, every value of which codes.
    ModuleComparison(QWidget* window, EditorHost& host, CommControl* control, int16_t port,
                     bool fastReplies, const ModuleConfiguration& project);

    // Reads the module; finished() once the message has been shown.
    void Start();

signals:
    void finished();

private:
    void Ended(const ExchangeOutcome& outcome);

    QWidget* m_window;
    EditorHost& m_host;
    ModuleExchange* m_exchange;
    ModuleSession* m_session;
    ModuleConfiguration m_project;
};
