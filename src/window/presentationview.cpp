// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The presentation view.
#include "window/presentationview.h"

#include "player/magnification.h"
#include "window/highlightoverlay.h"
#include "window/penoverlay.h"
#include "window/picturebox.h"
#include "window/presentationpanel.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Room between the picture and the panel, and round the panel, in logical pixels.
constexpr int kGap = 24;

// The device pixels that a rectangle of logical units covers at that density.
QRect deviceRect(const QRect& logical, double ratio) {
    const int left = int(std::floor(logical.left() * ratio));
    const int top = int(std::floor(logical.top() * ratio));
    const int right = int(std::ceil((logical.right() + 1) * ratio));
    const int bottom = int(std::ceil((logical.bottom() + 1) * ratio));
    return QRect(left, top, right - left, bottom - top);
}

// The whole number of steps at or below value, for values on either side of 0.
int floorDiv(int value, int step) {
    return value >= 0 ? value / step : -((-value + step - 1) / step);
}

} // namespace

PresentationView::PresentationView(PictureBox* box, Player& player, QWidget* parent)
    : QWidget(parent, Qt::Window), box_(box), player_(player),
      panel_(new PresentationPanel(player, this)), hint_(new QLabel(this)),
      pen_(new PenOverlay(
          this, [this](float x, float y) { return pointOf(x, y); }, 1)) {
    setObjectName("PresentationView");
    setWindowTitle(parent ? parent->windowTitle() : QString());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::WhatsThisCursor);
    // Pointing at a stroke lights its call here as in the box.
    setMouseTracking(true);
    panel_->setCursor(Qt::ArrowCursor);

    // The box's hint, magnified with its picture; presses on it belong to the picture.
    const QLabel* boxHint = box_->hintLabel();
    hint_->setObjectName("PresentationHint");
    hint_->setText(boxHint->text());
    hint_->setPalette(boxHint->palette());
    hint_->setAttribute(Qt::WA_TranslucentBackground);
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pen_->raise();

    connect(panel_, &PresentationPanel::requested, this, &PresentationView::requested);
    // The window's keys, which reach this window while it is in front.
    for (const Control control :
         {Control::Pause, Control::StepStroke, Control::StepUnit, Control::StepOut, Control::Replay,
          Control::Slower, Control::Faster, Control::Instant, Control::Copy, Control::Help,
          Control::Present}) {
        for (const char* key : TextOf(control).keys) {
            if (key != nullptr) {
                addShortcut(key, control);
            }
        }
    }
    addShortcut("Esc", Control::Present);

    // Whatever repaints the box repaints the same part of the view.
    box_->installEventFilter(this);
}

void PresentationView::addShortcut(const char* key, Control control) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), this);
    connect(shortcut, &QShortcut::activated, this, [this, control] { emit requested(control); });
}

void PresentationView::present(QScreen* screen) {
    if (screen != nullptr) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    refresh();
}

void PresentationView::refresh() {
    panel_->refresh();
    pen_->follow(player_.pen());
    followLit();
    // A window that its screen does not show (minimised behind the view) is not mapped and
    // paints nothing, so nothing of its paints reaches the view: the view then repaints the
    // whole picture as often as the player has news, at most once a frame while a drawing is
    // shown.
    if (isVisible() && !box_->window()->testAttribute(Qt::WA_Mapped)) {
        update(shownRect(QRect(QPoint(0, 0), box_->canvas().image().size())));
    }
}

QRect PresentationView::pictureDeviceRect() const {
    return QRect(origin_, box_->canvas().image().size() * factor_);
}

void PresentationView::layOut() {
    const double ratio = devicePixelRatioF();
    const QSize device = (QSizeF(size()) * ratio).toSize();
    const QSize picture = box_->canvas().image().size();
    laidOutFor_ = picture;
    const int panelRoom = int(std::ceil((kPanelWidth + 2 * kGap) * ratio));
    factor_ = MagnificationFactor({device.width(), device.height()},
                                  {picture.width(), picture.height()}, panelRoom);
    // The picture and the panel side by side, in the middle of the screen; the picture on
    // whole device pixels.
    const QSize shown = picture * factor_;
    const int left = std::max(0, (device.width() - shown.width() - panelRoom) / 2);
    const int top = std::max(0, (device.height() - shown.height()) / 2);
    origin_ = QPoint(left, top);

    const QRect logical = shownRect(QRect(QPoint(0, 0), picture));
    const int panelLeft = std::min(logical.right() + 1 + kGap, width() - kPanelWidth - kGap);
    const int panelHeight = std::max(logical.height(), panel_->sizeHint().height());
    const int panelTop = std::clamp(logical.top(), 0, std::max(0, height() - panelHeight));
    panel_->setGeometry(std::max(0, panelLeft), panelTop, kPanelWidth,
                        std::min(panelHeight, height()));

    // The hint where the box shows it, its text as many times larger as the picture.
    const double scale = factor_ * box_->canvas().devicePixelRatio() / ratio;
    const QRect boxHint = box_->hintLabel()->geometry();
    const QPointF inClient =
        QPointF(boxHint.topLeft()) - QPointF(RasterCanvas::kBorder, RasterCanvas::kBorder);
    QFont hintFont = box_->hintLabel()->font();
    hintFont.setPixelSize(
        int(std::lround(QFontInfo(box_->hintLabel()->font()).pixelSize() * scale)));
    hint_->setFont(hintFont);
    hint_->setGeometry(
        QRectF(QPointF(origin_) / ratio + inClient * scale, QSizeF(boxHint.size()) * scale)
            .toAlignedRect());
    hint_->setVisible(box_->hintLabel()->isVisibleTo(box_));

    pen_->setGeometry(rect());
    pen_->setScale(scale);
    update();
}

QRect PresentationView::shownRect(const QRect& picturePixels) const {
    const double ratio = devicePixelRatioF();
    const QRect device(origin_ + picturePixels.topLeft() * factor_, picturePixels.size() * factor_);
    const int left = int(std::floor(device.left() / ratio));
    const int top = int(std::floor(device.top() / ratio));
    const int right = int(std::ceil((device.right() + 1) / ratio));
    const int bottom = int(std::ceil((device.bottom() + 1) / ratio));
    return QRect(left, top, right - left, bottom - top);
}

QPointF PresentationView::pointOf(float x, float y) const {
    const QSize picture = box_->canvas().image().size();
    const double px = double(x) * picture.width() / Canvas::kUserWidth;
    const double py = double(y) * picture.height() / Canvas::kUserHeight;
    return (QPointF(origin_) + QPointF(px, py) * factor_) / devicePixelRatioF();
}

bool PresentationView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::Paint && isVisible()) {
        if (box_->canvas().image().size() != laidOutFor_) {
            layOut();
        } else {
            // The box's logical units to its picture's pixels, and those to the view's.
            const RasterCanvas& canvas = box_->canvas();
            const double ratio = canvas.devicePixelRatio();
            const QPoint origin(canvas.deviceOrigin(), canvas.deviceOrigin());
            const QRect picture(QPoint(0, 0), canvas.image().size());
            for (const QRect& part : static_cast<QPaintEvent*>(event)->region()) {
                const QRect pixels = deviceRect(part, ratio).translated(-origin) & picture;
                if (!pixels.isEmpty()) {
                    update(shownRect(pixels));
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PresentationView::paintEvent(QPaintEvent* event) {
    const QImage& image = box_->canvas().image();
    const double ratio = devicePixelRatioF();
    const QRect shown = pictureDeviceRect();
    QPainter p(this);
    p.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const QRegion around = QRegion(deviceRect(rect(), ratio)).subtracted(shown);
    for (const QRect& part : event->region()) {
        const QRect device = deviceRect(part, ratio);
        for (const QRect& free : around.intersected(device)) {
            p.fillRect(free, palette().window());
        }
        // The picture's pixels under the part, each copied as one k x k block.
        const QRect wanted = device & shown;
        if (wanted.isEmpty()) {
            continue;
        }
        const int left = floorDiv(wanted.left() - origin_.x(), factor_);
        const int top = floorDiv(wanted.top() - origin_.y(), factor_);
        const int right = floorDiv(wanted.right() - origin_.x(), factor_);
        const int bottom = floorDiv(wanted.bottom() - origin_.y(), factor_);
        const QRect source(QPoint(left, top), QPoint(right, bottom));
        const QRect target(origin_ + source.topLeft() * factor_, source.size() * factor_);
        p.drawImage(target, image, source);
        // The lit call over the picture, magnified as it is, block by block.
        const QRect litSource = source & litPixels_;
        if (!litSource.isEmpty()) {
            p.drawImage(QRect(origin_ + litSource.topLeft() * factor_, litSource.size() * factor_),
                        lit_, litSource.translated(-litPixels_.topLeft()));
        }
    }
}

QPoint PresentationView::picturePixelAt(QPointF scenePosition) const {
    // The view lies at whole logical pixels in its screen, so the event's place in the window
    // keeps the fraction of a logical pixel that a dense screen's device pixel is.
    const double ratio = devicePixelRatioF();
    constexpr double kTolerance = 1e-6;
    const QPointF at = scenePosition * ratio - QPointF(origin_);
    const double px = std::floor(at.x() + kTolerance);
    const double py = std::floor(at.y() + kTolerance);
    const QSize shown = box_->canvas().image().size() * factor_;
    if (px < 0 || py < 0 || px >= shown.width() || py >= shown.height()) {
        return QPoint(-1, -1);
    }
    return QPoint(int(px) / factor_, int(py) / factor_);
}

void PresentationView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Beside the picture, as on the box's border, a press draws nothing.
    const QPoint pixel = picturePixelAt(event->scenePosition());
    if (pixel.x() >= 0) {
        box_->pressPixel(pixel);
    }
}

void PresentationView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint pixel = picturePixelAt(event->scenePosition());
    const QSize size = box_->canvas().image().size();
    if (pixel.x() >= 0) {
        player_.pointAt(pixel.x(), pixel.y(), size.width(), size.height());
    } else {
        player_.stopPointing();
    }
    followLit();
}

void PresentationView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    player_.stopPointing();
    followLit();
}

void PresentationView::followLit() {
    const std::uint64_t revision = player_.pointedRevision();
    if (litFollowed_ && revision == litRevision_) {
        return;
    }
    litFollowed_ = true;
    litRevision_ = revision;
    const QRect old = litPixels_;
    lit_ = QImage();
    litPixels_ = QRect();
    const CallOverlay& overlay = player_.pointedOverlay();
    // An overlay found for the picture at another size than the one shown is not this one's.
    if (!overlay.empty() && overlay.width == box_->canvas().image().width() &&
        overlay.height == box_->canvas().image().height()) {
        lit_ = HighlightImage(overlay);
        litPixels_ = QRect(QPoint(overlay.bounds.x0, overlay.bounds.y0), lit_.size());
    }
    if (isVisible()) {
        if (!old.isEmpty()) {
            update(shownRect(old));
        }
        if (!litPixels_.isEmpty()) {
            update(shownRect(litPixels_));
        }
    }
}

void PresentationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void PresentationView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layOut();
    if (QWindow* w = windowHandle()) {
        connect(w, &QWindow::screenChanged, this, &PresentationView::layOut, Qt::UniqueConnection);
    }
}

void PresentationView::closeEvent(QCloseEvent* event) {
    // Closing the view only leaves it: the program goes on in its window.
    event->ignore();
    emit requested(Control::Present);
}
