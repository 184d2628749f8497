#include "qt/dialog_units.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleFactory>

#include "qt/control_ids.h"
#include "qt/spin_arrows.h"

namespace tallyforge {

namespace {

// Multiplies and divides with rounding to the nearest pixel, halves away from zero.
int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

QFont DialogFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QString ResourceText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseWidth = (alphabet / 26 + 1) / 2;  // the average over 52 letters, rounded
    baseHeight = metrics.height();
}

QRect DialogUnits::ToPixels(const DluRect& rect) const {
    const int left = MulDiv(rect.x, baseWidth, 4);
    const int top = MulDiv(rect.y, baseHeight, 8);
    const int right = MulDiv(rect.x + rect.width, baseWidth, 4);
    const int bottom = MulDiv(rect.y + rect.height, baseHeight, 8);
    return QRect(left, top, right - left, bottom - top);
}

QSize DialogUnits::ToPixels(int width, int height) const {
    return QSize(MulDiv(width, baseWidth, 4), MulDiv(height, baseHeight, 8));
}

namespace {

// A radio button that behaves as in a dialog of the templates' platform: the checked button of each group is
// its one tab stop, so that Tab reaches the group there; the arrow keys move the focus and the check to the
// next or previous button of the group, round from the last to the first, as a click would.
class GroupRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

    // Makes the checked button of the group its tab stop; the others take the focus from a click only.
    static void FollowCheck(const QButtonGroup& group) {
        for (QAbstractButton* button : group.buttons()) {
            button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        // Qt's own rule, applied here, makes the focused button the tab stop, checked or not.
        QRadioButton::focusInEvent(event);
        if (group() != nullptr) {
            FollowCheck(*group());
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        int step = 0;
        switch (event->key()) {
            case Qt::Key_Up:
            case Qt::Key_Left:
                step = -1;
                break;
            case Qt::Key_Down:
            case Qt::Key_Right:
                step = 1;
                break;
            default:
                QRadioButton::keyPressEvent(event);
                return;
        }
        if (group() == nullptr) {
            return;
        }
        const QList<QAbstractButton*> buttons = group()->buttons();
        const auto count = buttons.size();
        qsizetype at = buttons.indexOf(this);
        for (qsizetype tried = 1; tried < count; ++tried) {
            at = (at + step + count) % count;
            QAbstractButton* next = buttons[at];
            if (next->isEnabled() && next->isVisible()) {
                next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                if (!next->isChecked()) {
                    next->click();
                }
                return;
            }
        }
    }
};

QLabel* NewLabel(QDialog& dialog, const ControlResource& control, Qt::Alignment vertical, bool wrap) {
    auto* label = new QLabel(&dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | vertical);
    label->setText(ResourceText(control.text));
    return label;
}

// A frame whose top line runs through the middle of its title, the title starting at the rectangle's top.
QGroupBox* NewGroupBox(QDialog& dialog, const ControlResource& control) {
    auto* box = new QGroupBox(ResourceText(control.text), &dialog);
    // Fusion and its kin draw the title above the frame, which puts the top line a whole text line down, on
    // the first control inside. The Windows style runs it through the middle of the title, where the
    // templates leave room for it.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
        style->setParent(box);
        box->setStyle(style);
    }
    return box;
}

QLineEdit* NewNumberBox(QDialog& dialog, bool readOnly) {
    auto* edit = new QLineEdit(&dialog);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    if (readOnly) {
        edit->setReadOnly(true);
        // The dialog's background instead of the white of a box that can be edited. Only the base colour is
        // set, so every other colour still follows the dialog's palette.
        QPalette palette;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, edit->palette().color(group, QPalette::Window));
        }
        edit->setPalette(palette);
    }
    return edit;
}

}  // namespace

void BuildDialog(QDialog& dialog, const DialogResource& resource) {
    // A fixed-size frame with a title bar, and a close box only where the template asks for one.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (resource.closeBox) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    dialog.setWindowFlags(flags);
    dialog.setWindowTitle(ResourceText(resource.title));
    const DialogUnits units(DialogFont());
    dialog.setFont(DialogFont());
    dialog.setFixedSize(units.ToPixels(resource.width, resource.height));

    QButtonGroup* radioGroup = nullptr;
    QWidget* firstTabStop = nullptr;
    const ControlResource* previous = nullptr;
    for (const ControlResource& control : resource.controls) {
        if (control.startsGroup) {
            radioGroup = nullptr;
        }
        QWidget* widget = nullptr;
        QRect pixels = units.ToPixels(control.rect);
        switch (control.kind) {
            case ControlKind::DefaultButton:
            case ControlKind::PushButton: {
                auto* button = new QPushButton(ResourceText(control.text), &dialog);
                button->setDefault(control.kind == ControlKind::DefaultButton);
                widget = button;
                break;
            }
            case ControlKind::GroupBox:
                widget = NewGroupBox(dialog, control);
                break;
            case ControlKind::PathBox:
                widget = new QLineEdit(&dialog);
                break;
            case ControlKind::NumberBox:
            case ControlKind::ReadOnlyNumber:
                widget = NewNumberBox(dialog, control.kind == ControlKind::ReadOnlyNumber);
                break;
            case ControlKind::RadioButton: {
                auto* radio = new GroupRadioButton(ResourceText(control.text), &dialog);
                radio->setAutoExclusive(false);  // the button group below makes them exclusive
                radio->setFocusPolicy(Qt::ClickFocus);
                if (radioGroup == nullptr) {
                    radioGroup = new QButtonGroup(&dialog);
                    radioGroup->setObjectName(ControlName(control.id));
                }
                radioGroup->addButton(radio, static_cast<int>(radioGroup->buttons().size()));
                // Checked by the user or by the program, the button becomes the group's tab stop.
                QObject::connect(radio, &QAbstractButton::toggled, radioGroup,
                                 [group = radioGroup] { GroupRadioButton::FollowCheck(*group); });
                widget = radio;
                break;
            }
            case ControlKind::Label:
                widget = NewLabel(dialog, control, Qt::AlignTop, true);
                break;
            case ControlKind::CentredLabel:
                widget = NewLabel(dialog, control, Qt::AlignVCenter, false);
                break;
            case ControlKind::DropDownList:
                widget = new QComboBox(&dialog);
                // The template's height is that of the opened list; closed, the list is as high as its own
                // font needs.
                pixels.setHeight(widget->sizeHint().height());
                break;
            case ControlKind::SpinControl:
                widget = new SpinArrows(&dialog);
                // Attached to the right edge of the box before it, which the template leaves a unit apart.
                if (previous != nullptr) {
                    const DluRect& box = previous->rect;
                    pixels =
                        units.ToPixels({box.x + box.width, control.rect.y, control.rect.width, control.rect.height});
                }
                break;
        }
        if (control.id != kNoId) {
            widget->setObjectName(ControlName(control.id));
        }
        widget->setGeometry(pixels);
        if (control.tabStop && firstTabStop == nullptr) {
            firstTabStop = widget;
        }
        previous = &control;
    }
    if (firstTabStop != nullptr) {
        firstTabStop->setFocus();
    }
}

}  // namespace tallyforge
