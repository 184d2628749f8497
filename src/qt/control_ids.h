#pragma once

// The ids of the dialogs' controls are those of their templates (desktop/dialog_resources.h). A control's id
// is also its object name, by which the dialogs and the tests find it.

#include <QString>
#include <QWidget>

#include "desktop/dialog_resources.h"

namespace tallyforge {

// The object name of the control with that id.
inline QString ControlName(int id) {
    return QString::number(id);
}

// The dialog's control with that id, as the widget class it is built as.
template <typename Control>
Control& Child(const QWidget& dialog, int id) {
    return *dialog.findChild<Control*>(ControlName(id), Qt::FindDirectChildrenOnly);
}

}  // namespace tallyforge
