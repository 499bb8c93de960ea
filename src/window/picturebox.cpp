// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The drawing box.
#include "window/picturebox.h"

#include "core/formlayout.h"
#include "window/twips.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Screen readers are told that the box is a canvas, where Qt's own interface for a frame says
// only that it is a border.
QAccessibleInterface* accessibleCanvas(const QString& className, QObject* object) {
    if (className == QLatin1String(PictureBox::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Canvas);
    }
    return nullptr;
}

void installAccessibleCanvas() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleCanvas);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

PictureBox::PictureBox(QWidget* parent) : QFrame(parent), label_(new QLabel(this)) {
    setObjectName("Picture1");
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(RasterCanvas::kBorder);
    setFixedSize(twipsRect(0, 0, box::kOuterWidthTwips, box::kOuterHeightTwips).size());
    setCursor(Qt::WhatsThisCursor);
    // Pointing at a stroke lights its call, with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    installAccessibleCanvas();
    setAccessibleName(tr("图片框"));
    setAccessibleDescription(
        tr("白色图片框，显示所选的递归图形和莫尔图案。按下任意鼠标键，清空图片框并画出所选的图形；"
           "Ctrl+C 复制图片"));

    // The hint sits on the client area; presses on it belong to the box.
    label_->setObjectName("Label1");
    label_->setText(tr("请点击图片框"));
    const QRect hint =
        twipsRect(form::kHintLeft, form::kHintTop, form::kHintWidth, form::kHintHeight);
    label_->setGeometry(hint.translated(RasterCanvas::kBorder, RasterCanvas::kBorder));
    label_->setAttribute(Qt::WA_TranslucentBackground);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setAutoFillBackground(false);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label_->setPalette(palette);

    // A real pump gives way to the event loop, which paints what it scheduled.
    canvas_.throttle().setGivesWay(true);
    installWholeBoxPresents();
}

void PictureBox::installWholeBoxPresents() {
    // The canvas decides when to present: during the moire it schedules an update of what has
    // changed since the last present, which the pump's event processing paints; during a
    // figure, which never yields, it repaints the whole box at once.
    canvas_.throttle().setSchedulePresent([this] {
        for (const PixelArea& area : canvas_.takeChanged()) {
            updatePixels(QRect(QPoint(area.x0, area.y0), QPoint(area.x1, area.y1)));
        }
    });
    canvas_.throttle().setPresent([this] { repaint(); });
}

QRect PictureBox::shownRect(const QRect& devicePixels) const {
    const double ratio = canvas_.devicePixelRatio();
    const QPointF origin = imageOrigin();
    const int left = int(std::floor(origin.x() + devicePixels.left() / ratio));
    const int top = int(std::floor(origin.y() + devicePixels.top() / ratio));
    const int right = int(std::ceil(origin.x() + (devicePixels.right() + 1) / ratio));
    const int bottom = int(std::ceil(origin.y() + (devicePixels.bottom() + 1) / ratio));
    return QRect(left, top, right - left, bottom - top) & rect();
}

QPointF PictureBox::pointOf(float x, float y) const {
    const QSize size = canvas_.image().size();
    const double ratio = canvas_.devicePixelRatio();
    const double px = double(x) * size.width() / Canvas::kUserWidth;
    const double py = double(y) * size.height() / Canvas::kUserHeight;
    return imageOrigin() + QPointF(px, py) / ratio;
}

void PictureBox::syncDevicePixelRatio() {
    if (devicePixelRatioF() != canvas_.devicePixelRatio()) {
        emit densityChanging();
    }
    try {
        canvas_.setDevicePixelRatio(devicePixelRatioF());
    } catch (const ImageAllocationError& e) {
        // The picture stays at its old density, which the paint then scales to the screen.
        std::fprintf(stderr, "fractal-figures: %s; the drawing box keeps its density\n", e.what());
    }
}

void PictureBox::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    syncDevicePixelRatio();
    if (QWindow* w = window()->windowHandle()) {
        connect(w, &QWindow::screenChanged, this, &PictureBox::syncDevicePixelRatio,
                Qt::UniqueConnection);
    }
}

QPointF PictureBox::imageOrigin() const {
    const double origin = canvas_.deviceOrigin() / canvas_.devicePixelRatio();
    return QPointF(origin, origin);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    // The image is placed on whole device pixels, so that every one of its pixels is shown.
    // At a high density the border's shading lines leave device pixels between them and the
    // image that nothing else paints, so the ring round the image gets the window colour first.
    const QImage& image = canvas_.image();
    const QRectF shown(imageOrigin(), QSizeF(image.size()) / canvas_.devicePixelRatio());
    {
        QPainter p(this);
        const QBrush background = palette().window();
        p.fillRect(QRectF(0, 0, width(), shown.top()), background);
        p.fillRect(QRectF(0, shown.bottom(), width(), height() - shown.bottom()), background);
        p.fillRect(QRectF(0, shown.top(), shown.left(), shown.height()), background);
        p.fillRect(QRectF(shown.right(), shown.top(), width() - shown.right(), shown.height()),
                   background);
    }
    QFrame::paintEvent(event);
    // Only the parts asked for are copied, each as one plain rectangle: a paced moire run
    // repaints a few narrow bands of the box, and copying the whole image through a clip of
    // bands would cost more than the whole image.
    const double ratio = canvas_.devicePixelRatio();
    QPainter p(this);
    p.setClipRect(shown);
    for (const QRect& part : event->region()) {
        const QRectF target = QRectF(part) & shown;
        if (target.isEmpty()) {
            continue;
        }
        const QRectF source((target.topLeft() - shown.topLeft()) * ratio, target.size() * ratio);
        const QRectF device(target.topLeft() * ratio, source.size());
        if (device == QRectF(device.toRect()) && source == QRectF(source.toRect())) {
            // On whole device pixels, as at every whole density, the part is copied pixel for
            // pixel in device coordinates: through the painter's scale the toolkit would take
            // its general path for scaled images, twice as slow on a dense screen.
            p.save();
            p.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
            p.drawImage(device.toRect(), image, source.toRect());
            p.restore();
        } else {
            p.drawImage(target.topLeft(), image, source);
        }
    }
    // A paint of part of the box, such as under the hint, leaves the rest as it was.
    if (QRegion(shown.toAlignedRect()).subtracted(event->region()).isEmpty()) {
        canvas_.noteWholeImagePainted();
    }
}

QPointF PictureBox::exactPosition(const QMouseEvent& event) const {
    // The toolkit rounds the position it hands a widget to whole logical pixels, which at a
    // density above 1 is another device pixel, or the border beyond the last one; the position
    // in the window keeps its fraction, and the box lies whole logical pixels into the window.
    const QPointF exact = mapFrom(window(), event.scenePosition());
    const QPointF rounding = exact - event.position();
    // An event made without a place in the window carries the box's own position there; it is
    // then as exact as it was made.
    if (std::abs(rounding.x()) <= 0.5 && std::abs(rounding.y()) <= 0.5) {
        return exact;
    }
    return event.position();
}

QPoint PictureBox::devicePixelAt(QPointF position) const {
    // A position that came from a device pixel through logical units comes back to it up to a
    // rounding error, which the tolerance absorbs.
    constexpr double kTolerance = 1e-6;
    const double ratio = canvas_.devicePixelRatio();
    const double origin = canvas_.deviceOrigin();
    const double px = std::floor(position.x() * ratio - origin + kTolerance);
    const double py = std::floor(position.y() * ratio - origin + kTolerance);
    // Far outside the box, where nothing is drawn, the pixel only has to stay outside.
    constexpr double kFar = 1 << 24;
    return QPoint(int(std::clamp(px, -kFar, kFar)), int(std::clamp(py, -kFar, kFar)));
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    pressPixel(devicePixelAt(exactPosition(*event)));
}

void PictureBox::pressPixel(QPoint pixel) {
    const QSize size = canvas_.image().size();
    // The sunken border lies outside the client area, where presses draw nothing.
    if (!QRect(QPoint(0, 0), size).contains(pixel)) {
        return;
    }
    // The press is the pixel's top-left corner, wherever in the pixel the pointer is.
    const float x = float(pixel.x() * double(Canvas::kUserWidth) / size.width());
    const float y = float(pixel.y() * double(Canvas::kUserHeight) / size.height());
    emit pressed(x, y);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit pointerMoved(devicePixelAt(exactPosition(*event)), canvas_.image().size());
}

void PictureBox::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    emit pointerLeft();
}
