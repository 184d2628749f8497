#pragma once

// A spin control: a pair of arrow buttons that step a number in the edit box beside it.

#include <QWidget>

class QToolButton;

namespace tallyforge {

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
