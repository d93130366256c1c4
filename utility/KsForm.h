#pragma once

#include "utility/KsExport.h"

#include <QObject>

#include <cstdint>

// Helpers for top-level windows.
class KSUTILITY_EXPORT KsForm : public QObject {
    Q_OBJECT
public:
    KsForm() = default;

    // Grows the window, frame included, to at least Height by Width twips. Nothing happens for an
    // object that is not a top-level window or for a minimized window.
    void SetFormMinSize(QObject* frm, int32_t Height, int32_t Width) const;

    static KsForm& Default();
};
