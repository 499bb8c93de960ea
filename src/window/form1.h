// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The program's one window: the drawing box, the style selector and the moire button.
#pragma once

#include "core/formlayout.h"
#include "core/random.h"
#include "core/windowstate.h"
#include "dispatch/styles.h"
#include "player/controls.h"
#include "player/player.h"
#include "window/showing.h"

#include <QWidget>

#include <array>

class HighlightOverlay;
class LearnerPanel;
class LearnerWindow;
class PenOverlay;
class PictureBox;
class PresentationView;
class QButtonGroup;
class HelpDialog;
class QGroupBox;
class QPushButton;
class QRadioButton;

class Form1 : public QWidget {
    Q_OBJECT

public:
    // The client area, 674 x 426 pixels at 15 twips per pixel.
    static constexpr int kWidthTwips = form::kWidth;
    static constexpr int kHeightTwips = form::kHeight;

    // The program starts in watching mode; a window made without a mode (as the tests make
    // it) draws instantly.
    explicit Form1(Player::Mode mode = Player::Mode::Instant, QWidget* parent = nullptr);

    WindowState& state() { return state_; }
    Random& random() { return random_; }
    PictureBox* picture() const { return picture_; }
    QGroupBox* frame() const { return frame_; }
    QRadioButton* optStyle(int index) const { return optStyle_[index]; }
    QPushButton* command() const { return command_; }
    // How drawings reach the screen: watching (the default) or instant, and the player's
    // binding to the toolkit.
    Player& player() { return player_; }
    Showing* showing() const { return showing_; }
    // The learner's controls and the progress line.
    LearnerPanel* learner() const { return learner_; }
    PenOverlay* penOverlay() const { return pen_; }
    // The learner's window, hidden until it is asked for (F2).
    LearnerWindow* learnerWindow() const { return learnerWindow_; }
    void showLearnerWindow();
    HighlightOverlay* highlightOverlay() const { return highlight_; }

    // Where a window whose frame has that size first goes in the screen's available area:
    // centred when it fits, else at the area's top-left corner, so that what lies nearest the
    // corner, the drawing box and the style selector, can be reached on the smallest screen.
    static QPoint placement(const QSize& frame, const QRect& available);

    // Puts the drawing box's current picture on the clipboard (Ctrl+C).
    void copyPicture();
    // Switches between watching and instant (Ctrl+I).
    void toggleShowingMode();
    // Shows the latest figure again from its start (R).
    void replay();
    // Opens the help: the mouse, the keys and the version, and the figures' recursions (F1).
    void showHelp();
    // Shows the presentation view, the box alone and magnified, full screen on the window's
    // screen, or leaves it for the window, which it never touches (F11 and Esc). Nothing is
    // shown once the window has closed.
    void setPresenting(bool on);
    void togglePresenting() { setPresenting(!presenting()); }
    bool presenting() const;
    // The view, made the first time it is shown.
    PresentationView* presentation() const { return presentation_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onPress(float x, float y);
    void onMoire();
    // Moves the focus and the choice from option button `from` by `step` places in tab order.
    void stepStyle(int from, int step);
    // What a control or a key of the presentation view asks for.
    void act(Control control);

    WindowState state_;
    Random random_;
    PictureBox* picture_;
    QGroupBox* frame_;
    std::array<QRadioButton*, kStyleCount> optStyle_;
    QButtonGroup* styles_;
    QPushButton* command_;
    Player player_;
    Showing* showing_;
    LearnerPanel* learner_;
    PenOverlay* pen_;
    LearnerWindow* learnerWindow_;
    HighlightOverlay* highlight_;
    HelpDialog* help_ = nullptr;
    PresentationView* presentation_ = nullptr;
    bool centred_ = false;
};
