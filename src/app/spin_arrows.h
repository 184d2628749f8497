#pragma once

// A spin control: a pair of arrow buttons that step a number in the edit box beside it.

#include <QWidget>
#include <cstdint>

class QToolButton;

namespace tallyforge {

// The position one press of an arrow away: the up arrow moves toward `upper`, the down arrow toward
// `lower`, and the result stays between the two (either may be the larger one).
std::int32_t StepSpinPosition(std::int32_t position, std::int32_t lower, std::int32_t upper, bool up);

class SpinArrows : public QWidget {
    Q_OBJECT
public:
    explicit SpinArrows(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return upButton; }
    QToolButton* DownButton() const { return downButton; }

signals:
    void Stepped(bool up);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* upButton;
    QToolButton* downButton;
};

}  // namespace tallyforge
