#pragma once

// The dialogs are laid out from fixed templates in dialog units, the way the platform they were designed
// for did it: a horizontal unit is a quarter of the dialog font's average character width (over "A"-"Z"
// and "a"-"z"), a vertical unit an eighth of the font's height, both in whole pixels.

#include <QFont>
#include <QRect>
#include <QSize>
#include <Qt>

class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QString;
class QWidget;

namespace tallyforge {

// A control's rectangle in dialog units: left, top, width, height.
struct DluRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The font of both dialogs. The templates ask for an 8-point font that Linux does not have; DejaVu Sans at
// 11 pixels is the size at which every text of both templates fits its rectangle.
QFont DialogFont();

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

// Builds a dialog from its template: the font, the fixed size, and each control at its rectangle. Controls
// are created in template order, which is also their stacking and tab order. A control's id (control_ids.h),
// unless it is kNoId, becomes its object name.
class DialogTemplate {
public:
    DialogTemplate(QDialog& dialog, int width, int height);

    const DialogUnits& Units() const { return units; }
    void Place(QWidget& control, const DluRect& rect) const;

    QPushButton* PushButton(int id, const QString& text, const DluRect& rect) const;
    // A static text that wraps at word boundaries, from the top left of its rectangle.
    QLabel* Label(int id, const QString& text, const DluRect& rect) const;
    // A one-line text centred vertically in its rectangle.
    QLabel* CentredLabel(const QString& text, const DluRect& rect) const;
    // A frame whose top line runs through the middle of its title, the title starting at the rectangle's top.
    QGroupBox* GroupBox(const QString& title, const DluRect& rect) const;
    QLineEdit* EditBox(int id, const DluRect& rect) const;
    // An edit box with the dialog's background instead of the white of one that can be edited.
    QLineEdit* ReadOnlyEditBox(int id, const DluRect& rect) const;
    // A radio button that takes focus by clicking but is no tab stop, also once it has had the focus.
    QRadioButton* RadioButton(int id, const QString& text, const DluRect& rect) const;

private:
    QDialog& dialog;
    DialogUnits units;
};

}  // namespace tallyforge
