#include "app/dialog_units.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tallyforge {

namespace {

// Multiplies and divides with rounding to the nearest pixel, halves away from zero.
int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

void Name(QWidget& control, const char* id) {
    if (id != nullptr) {
        control.setObjectName(QString::fromLatin1(id));
    }
}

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

QPushButton* DialogTemplate::PushButton(const char* id, const QString& text, const DluRect& rect) const {
    auto* button = new QPushButton(text, &dialog);
    Name(*button, id);
    Place(*button, rect);
    return button;
}

QLabel* DialogTemplate::Label(const char* id, const QString& text, const DluRect& rect) const {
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
    Place(*box, rect);
    return box;
}

QLineEdit* DialogTemplate::EditBox(const char* id, const DluRect& rect) const {
    auto* edit = new QLineEdit(&dialog);
    Name(*edit, id);
    Place(*edit, rect);
    return edit;
}

QRadioButton* DialogTemplate::RadioButton(const char* id, const QString& text, const DluRect& rect) const {
    auto* radio = new QRadioButton(text, &dialog);
    Name(*radio, id);
    radio->setAutoExclusive(false);  // the dialog groups its radio buttons itself
    radio->setFocusPolicy(Qt::ClickFocus);
    Place(*radio, rect);
    return radio;
}

}  // namespace tallyforge
