/*
 * Builds all sixteen switches once, placed right to left, and exposes the first m_shown of them as
 * one integer mask. Switch visibility is applied only while the row is visible, and again on each
 * show event.
 */
#include "editor/ctlDIP_Integer.h"

#include "editor/ctlDIP.h"
#include "utility/TwipsScale.h"

#include <algorithm>

ctlDIP_Integer::ctlDIP_Integer(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < SwitchCount; ++i) {
        auto* dip = new ctlDIP(this);
        dip->setObjectName(QStringLiteral("ctlDIP_%1").arg(i));
        // Switch 0 is at 3600 twips and each following switch is 240 twips (one switch's width)
        // further left, so switch 15 lands at 0.
        dip->move(TwipsScale::ToPixelsX(3600 - 240 * i, this), 0);
        dip->hide();
        Switches[i] = dip;
    }
}

void ctlDIP_Integer::setShownCount(int count)
{
    // Out-of-range counts are clamped: 20 gives 16, and -1 gives 0.
    m_shown = std::clamp(count, 0, int(SwitchCount));
    // While the row is hidden, showEvent applies the count later.
    if (isVisible())
        ShowSwitches();
}

void ctlDIP_Integer::ShowSwitches()
{
    for (int i = 0; i < SwitchCount; ++i)
        Switches[i]->setVisible(i < m_shown);
}

void ctlDIP_Integer::showEvent(QShowEvent* event)
{
    ShowSwitches();
    QWidget::showEvent(event);
}

int ctlDIP_Integer::Stato() const
{
    const int shown = m_shown;
    int mask = 0;
    for (int i = 0; i < shown; ++i) {
        if (Switches[i]->Stato())
            mask |= 1 << i;
    }
    return mask;
}

void ctlDIP_Integer::setStato(int mask)
{
    const int shown = m_shown;
    // Bits at or above m_shown leave their switches unchanged.
    for (int i = 0; i < shown; ++i)
        Switches[i]->setStato((mask >> i) & 1);
}

bool ctlDIP_Integer::StatoDIP(int16_t index) const
{
    if (index < 0 || index >= SwitchCount)
        return false;
    return Switches[index]->Stato();
}
