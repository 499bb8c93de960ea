// The program's one window: the drawing box, the style selector and the moire button.
#pragma once

#include "core/random.h"
#include "windowstate.h"

#include <QWidget>

class PictureBox;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

class Form1 : public QWidget {
    Q_OBJECT

public:
    static constexpr int kStyles = 5;

    explicit Form1(QWidget* parent = nullptr);

    WindowState& state() { return state_; }
    Random& random() { return random_; }
    PictureBox* picture() const { return picture_; }
    QGroupBox* frame() const { return frame_; }
    QRadioButton* optStyle(int index) const { return optStyle_[index]; }
    QPushButton* command() const { return command_; }

    // Puts the drawing box's current picture on the clipboard (Ctrl+C).
    void copyPicture();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onPress(float x, float y);
    void onMoire();
    // Moves the focus and the choice from option button `from` by `step` places in tab order.
    void stepStyle(int from, int step);

    WindowState state_;
    Random random_;
    PictureBox* picture_;
    QGroupBox* frame_;
    QRadioButton* optStyle_[kStyles];
    QButtonGroup* styles_;
    QPushButton* command_;
    bool centred_ = false;
};
