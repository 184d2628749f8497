/*
 * Draws two stacked arrow buttons and turns their clicks into one signal, Stepped, with true for
 * up and false for down. It holds no number itself; the receiver of the signal does the stepping.
 */
#include "qt/spin_arrows.h"

#include <QToolButton>

namespace tallyforge {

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
    // The lower button takes the remainder, so an odd height leaves no gap: 15 pixels split into 7
    // and 8.
    const int upperHeight = height() / 2;
    upButton->setGeometry(0, 0, width(), upperHeight);
    downButton->setGeometry(0, upperHeight, width(), height() - upperHeight);
}

}  // namespace tallyforge
