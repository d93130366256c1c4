/*
 * Shows a desktop notification-area icon that exists only between Add and Remove. Add requires an
 * icon and an owner control to be set first. Each activation is mapped to an ST_ code and
 * delivered to the owner as a synthetic mouse move whose x is that code. The owner's handler
 * receives X in twips, and GetMouseEvent divides by the same screen factor to recover the code.
 */
#include "utility/clsSysTray.h"

#include "utility/DialogSeam.h"
#include "utility/InitDLL.h"
#include "utility/KsLibrary.h"
#include "utility/KsTypes.h"
#include "utility/TwipsScale.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QWidget>

#include <cmath>

KS_REGISTER_CLASS(clsSysTray)

clsSysTray::~clsSysTray()
{
    Remove();
}

int32_t clsSysTray::GetMouseEvent(float X) const
{
    // Example at 15 twips to the pixel: an X of 15 times the code returns the code.
    return int32_t(std::lround(X / TwipsScale::PerPixelX(m_owner)));
}

void clsSysTray::setOwnerControl(QWidget* control)
{
    // While the icon exists, the owner is kept and the change is refused with a warning.
    if (m_tray) {
        warn(QStringLiteral("Impossibile cambiare il controllo quando l'icona è gia attiva."));
        return;
    }
    m_owner = control;
}

void clsSysTray::setToolTipText(const QString& text)
{
    // Example: "Stato" becomes " Stato ". A 70-character text becomes a blank plus its first 63
    // characters. An empty text stays empty, without blanks.
    m_toolTip = text.isEmpty()
                    ? QString()
                    : (QLatin1Char(' ') + text + QLatin1Char(' ')).left(MaxToolTipLength);
    if (m_tray)
        m_tray->setToolTip(m_toolTip);
}

void clsSysTray::setIcon(const QIcon& icon)
{
    m_icon = icon;
    if (m_tray)
        m_tray->setIcon(m_icon);
}

bool clsSysTray::Remove()
{
    // Deleting a null pointer does nothing, so Remove also succeeds when nothing is shown; the
    // destructor relies on this.
    delete m_tray;
    m_tray = nullptr;
    return true;
}

bool clsSysTray::Add()
{
    if (m_tray) {
        warn(QStringLiteral("Icona già visualizzata nella TrayArea."));
        return false;
    }
    if (m_icon.isNull()) {
        warn(QStringLiteral(
            "Impossibile procedere prima di impostare un'icona da visualizzare (proprietà Icon)."));
        return false;
    }
    if (!m_owner) {
        warn(QStringLiteral("Impossibile visualizzare l'icona prima di impostare un controllo "
                            "(proprietà OwnerControl)."));
        return false;
    }
    // Parented to this object, so it is also deleted along with it.
    m_tray = new QSystemTrayIcon(m_icon, this);
    m_tray->setToolTip(m_toolTip);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { forwardActivation(reason); });
    m_tray->show();
    return true;
}

// The desktop reports clicks rather than single button transitions: a click is
// the left button's release, a double click the left double click, the context
// request the right button's release, a middle click the middle button's release.
void clsSysTray::forwardActivation(int reason)
{
    int code = 0;
    switch (reason) {
    case QSystemTrayIcon::Trigger: code = ST_LBUTTONUP; break;
    case QSystemTrayIcon::DoubleClick: code = ST_LBUTTONDBLCLK; break;
    case QSystemTrayIcon::Context: code = ST_RBUTTONUP; break;
    case QSystemTrayIcon::MiddleClick: code = ST_MBUTTONUP; break;
    // Any other reason, such as Unknown, is dropped.
    default: return;
    }
    // The QPointer is null if the owner was deleted after Add.
    if (!m_owner)
        return;
    // The code rides in the local x. The global position maps the same point through the owner.
    const QPointF position(code, 0);
    QMouseEvent move(QEvent::MouseMove, position, m_owner->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, QApplication::keyboardModifiers());
    // The toolkit passes button-less moves only to controls that track the mouse.
    const bool tracking = m_owner->hasMouseTracking();
    m_owner->setMouseTracking(true);
    QCoreApplication::sendEvent(m_owner, &move);
    // The handler may have deleted the owner during sendEvent; the QPointer then reads null.
    if (m_owner)
        m_owner->setMouseTracking(tracking);
}

void clsSysTray::warn(const QString& text) const
{
    // The owner, which may be null, parents the box; the title is the library's text 1.
    DialogSeam::message(m_owner, QMessageBox::Warning, TestoLibreria(1), text);
}
