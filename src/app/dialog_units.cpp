#include "app/dialog_units.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>

#include "app/control_ids.h"

namespace tallyforge {

namespace {

// Multiplies and divides with rounding to the nearest pixel, halves away from zero.
int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

void Name(QWidget& control, int id) {
    if (id != kNoId) {
        control.setObjectName(ControlName(id));
    }
}

// Qt makes a radio button of a group a tab stop once it has had the focus, so that Tab comes back to the
// group; in the templates no radio button is a tab stop, and Tab goes on to the next control that is.
class ClickFocusRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QRadioButton::focusInEvent(event);
        setFocusPolicy(Qt::ClickFocus);
    }
};

}  // namespace

QFont DialogFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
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

DialogTemplate::DialogTemplate(QDialog& dlg, int width, int height) : dialog(dlg), units(DialogFont()) {
    dialog.setFont(DialogFont());
    dialog.setFixedSize(units.ToPixels(width, height));
}

void DialogTemplate::Place(QWidget& control, const DluRect& rect) const {
    control.setGeometry(units.ToPixels(rect));
}

QPushButton* DialogTemplate::PushButton(int id, const QString& text, const DluRect& rect) const {
    auto* button = new QPushButton(text, &dialog);
    Name(*button, id);
    Place(*button, rect);
    return button;
}

QLabel* DialogTemplate::Label(int id, const QString& text, const DluRect& rect) const {
    auto* label = new QLabel(&dialog);
    Name(*label, id);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    Place(*label, rect);
    return label;
}

QLabel* DialogTemplate::CentredLabel(const QString& text, const DluRect& rect) const {
    auto* label = new QLabel(&dialog);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(text);
    Place(*label, rect);
    return label;
}

QGroupBox* DialogTemplate::GroupBox(const QString& title, const DluRect& rect) const {
    auto* box = new QGroupBox(title, &dialog);
    // Fusion and its kin draw the title above the frame, which puts the top line a whole text line down, on
    // the first control inside. The Windows style runs it through the middle of the title, where the
    // templates leave room for it.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
        style->setParent(box);
        box->setStyle(style);
    }
    Place(*box, rect);
    return box;
}

QLineEdit* DialogTemplate::EditBox(int id, const DluRect& rect) const {
    auto* edit = new QLineEdit(&dialog);
    Name(*edit, id);
    Place(*edit, rect);
    return edit;
}

QLineEdit* DialogTemplate::ReadOnlyEditBox(int id, const DluRect& rect) const {
    QLineEdit* edit = EditBox(id, rect);
    edit->setReadOnly(true);
    // Only the base colour is set, so every other colour still follows the dialog's palette.
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, edit->palette().color(group, QPalette::Window));
    }
    edit->setPalette(palette);
    return edit;
}

QRadioButton* DialogTemplate::RadioButton(int id, const QString& text, const DluRect& rect) const {
    auto* radio = new ClickFocusRadioButton(text, &dialog);
    Name(*radio, id);
    radio->setAutoExclusive(false);  // the dialog groups its radio buttons itself
    radio->setFocusPolicy(Qt::ClickFocus);
    Place(*radio, rect);
    return radio;
}

}  // namespace tallyforge
