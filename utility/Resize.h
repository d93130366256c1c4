#pragma once

#include "utility/KsExport.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

class QWidget;

// Proportional layout of a window's controls: ReInitialise records every control's
// place and size with the window's inner size; ResizeControls scales them by the
// ratio of the window's present inner size to the recorded one.
//
// The controls are the window's child widgets, and the children of plain
// containers among them (QWidget, QFrame, QGroupBox), but not the inner parts of
// other widgets. A control's dynamic property "Tag" chooses what is scaled (see
// TagParts).
class KSUTILITY_EXPORT Resize : public QObject {
    Q_OBJECT
public:
    enum Part { ScaleLeft = 1, ScaleTop = 2, ScaleWidth = 4, ScaleHeight = 8 };
    Q_DECLARE_FLAGS(Parts, Part)

    Resize() = default;

    QWidget* SourceForm() const { return m_form; }
    // A value that is not a top-level window is ignored; a new window forgets the
    // recorded layout.
    void setSourceForm(QObject* form);
    void ReInitialise();
    // Sizes the window (frame included) to Percent per cent of its screen, centres
    // it and scales its controls; the layout is recorded first if it was not yet.
    void SizeFormToScreen(uint8_t Percent = 100);
    // Does nothing before a layout was recorded, without controls, or while the
    // window is minimized.
    void ResizeControls();

    // The parts a tag selects, read in capitals: a tag starting with "@" lists the
    // letters L, T, W and H; any other tag, the empty one included, selects all four.
    static Parts TagParts(const QString& tag);

private:
    struct Control {
        QPointer<QWidget> widget;
        QRect geometry;
    };

    QPointer<QWidget> m_form;
    QList<Control> m_controls;
    QSize m_formSize;
    bool m_recorded = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Resize::Parts)
