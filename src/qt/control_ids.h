#pragma once

// The ids of the dialogs' controls are those of their templates (desktop/dialog_resources.h). A control's id
// is also its object name, by which the dialogs and the tests find it.

#include <QString>

#include "desktop/dialog_resources.h"

namespace tallyforge {

// The object name of the control with that id.
inline QString ControlName(int id) {
    return QString::number(id);
}

}  // namespace tallyforge
