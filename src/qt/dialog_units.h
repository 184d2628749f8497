#pragma once

// The dialogs are laid out from fixed templates in dialog units, the way the platform they were designed
// for did it: a horizontal unit is a quarter of the dialog font's average character width (over "A"-"Z"
// and "a"-"z"), a vertical unit an eighth of the font's height, both in whole pixels.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <string_view>

#include "desktop/dialog_resources.h"

class QDialog;

namespace tallyforge {

// The font of both dialogs. The templates ask for an 8-point font that Linux does not have; DejaVu Sans at
// 11 pixels is the size at which every text of both templates fits its rectangle.
QFont DialogFont();

// A text of the templates as Qt holds it.
QString ResourceText(std::u16string_view text);

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    // Pixels per 4 horizontal and per 8 vertical units.
    int GetBaseWidth() const { return baseWidth; }
    int GetBaseHeight() const { return baseHeight; }

    // Maps the corners, so that controls that touch in dialog units touch in pixels.
    QRect ToPixels(const DluRect& rect) const;
    QSize ToPixels(int width, int height) const;

private:
    int baseWidth = 0;
    int baseHeight = 0;
};

// Builds a dialog from its template: the title, the frame, the font, the fixed size, and each control at its
// rectangle, with the focus on the first tab stop. Controls are created in template order, which is also
// their stacking and tab order. A control's id, unless it is kNoId, becomes its object name; so does the id
// of a radio group's first button for the QButtonGroup of that group, whose buttons it numbers from 0.
// The checked button of each radio group is the group's tab stop, and the arrow keys move the check within
// the group.
void BuildDialog(QDialog& dialog, const DialogResource& resource);

}  // namespace tallyforge
