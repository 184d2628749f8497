/*
 * Works out the steps of a spin control and shows its two arrow buttons. SpinArrows keeps no
 * number: a click only emits Stepped, and its receiver finds the new position with
 * StepSpinPosition.
 */
#include "app/spin_arrows.h"

#include <QToolButton>
#include <algorithm>

namespace tallyforge {

std::int32_t StepSpinPosition(std::int32_t position, std::int32_t lower, std::int32_t upper, bool up) {
    const std::int64_t towardUpper = upper >= lower ? 1 : -1;
    // In 64 bits a step beyond the int32 range cannot overflow before the clamp. With lower 10,
    // upper 3 and position 5, up gives 4 and down gives 6.
    const std::int64_t next = static_cast<std::int64_t>(position) + (up ? towardUpper : -towardUpper);
    const std::int64_t low = std::min(lower, upper);
    const std::int64_t high = std::max(lower, upper);
    return static_cast<std::int32_t>(std::clamp(next, low, high));
}

SpinArrows::SpinArrows(QWidget* parent)
    : QWidget(parent), upButton(new QToolButton(this)), downButton(new QToolButton(this)) {
    upButton->setArrowType(Qt::UpArrow);
    downButton->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {upButton, downButton}) {
        // Holding an arrow keeps stepping; the arrows never take the focus from the edit box.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(upButton, &QToolButton::clicked, this, [this] { emit Stepped(true); });
    connect(downButton, &QToolButton::clicked, this, [this] { emit Stepped(false); });
    setFocusPolicy(Qt::NoFocus);
}

void SpinArrows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int upperHeight = height() / 2;
    upButton->setGeometry(0, 0, width(), upperHeight);
    // The lower button takes the odd pixel: a height of 15 splits into 7 and 8.
    downButton->setGeometry(0, upperHeight, width(), height() - upperHeight);
}

}  // namespace tallyforge
