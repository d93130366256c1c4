#pragma once

#include "utility/KsExport.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class QSystemTrayIcon;
class QWidget;

// An icon in the desktop's notification area. Every mouse event on the icon reaches
// the owner control as a mouse move whose X (in pixels) is the event's code of
// EventiMouseEnum; GetMouseEvent turns that X, given in twips, back into the code.
//
// The refusals (owner control changed while shown, Add while shown, Add without
// icon or owner control) are warning boxes titled with the library's error title.
class KSUTILITY_EXPORT clsSysTray : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxToolTipLength = 64;

    clsSysTray() = default;
    ~clsSysTray() override;

    int32_t GetMouseEvent(float X) const;
    void setOwnerControl(QWidget* control);
    QWidget* OwnerControl() const { return m_owner; }
    // A non-empty text is kept with a blank before and after it, cut to 64 characters.
    void setToolTipText(const QString& text);
    QString ToolTipText() const { return m_toolTip; }
    void setIcon(const QIcon& icon);
    QIcon Icon() const { return m_icon; }
    bool Remove();
    bool Add();

private:
    void forwardActivation(int reason);
    void warn(const QString& text) const;

    QPointer<QWidget> m_owner;
    QString m_toolTip;
    QIcon m_icon;
    QSystemTrayIcon* m_tray = nullptr;
};
