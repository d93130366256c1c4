/*
 * Draws one switch as two equally sized picture labels, both at the widget's origin, of which
 * setStato leaves exactly one visible; the widget takes their size.
 */
#include "editor/ctlDIP.h"

#include "editor/DipPicture.h"
#include "utility/TwipsScale.h"

#include <QLabel>
#include <QPixmap>

namespace {

QLabel* picture(QWidget* parent, const char* name, bool on, const QSize& size)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(QPixmap::fromImage(DipPicture::Make(on)));
    label->setScaledContents(true);
    label->setGeometry(QRect(QPoint(0, 0), size));
    return label;
}

} // namespace

ctlDIP::ctlDIP(QWidget* parent) : QWidget(parent)
{
    // 240 × 480 twips: the pictures' 16 × 32 pixels at 96 dpi.
    const QSize size = TwipsScale::ToPixels(0, 0, 240, 480, this).size();
    dipON = picture(this, "dipON", true, size);
    dipOFF = picture(this, "dipOFF", false, size);
    // Both labels start visible. Hiding ON here makes a new switch show OFF, which matches
    // m_stato's initial false.
    dipON->hide();
    resize(size);
}

void ctlDIP::setStato(bool on)
{
    m_stato = on;
    dipON->setVisible(on);
    dipOFF->setVisible(!on);
}
