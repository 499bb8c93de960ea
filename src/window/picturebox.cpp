// The drawing box.
#include "window/picturebox.h"
#include "window/twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cstdio>

PictureBox::PictureBox(QWidget* parent) : QFrame(parent), label_(new QLabel(this)) {
    setObjectName("Picture1");
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(RasterCanvas::kBorder);
    setFixedSize(twipsRect(0, 0, box::kOuterWidthTwips, box::kOuterHeightTwips).size());
    setCursor(Qt::WhatsThisCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("图片框"));
    setAccessibleDescription(
        QStringLiteral("按下任意鼠标键，清空图片框并画出所选的图形；Ctrl+C 复制图片"));

    // The hint sits on the client area; presses on it belong to the box.
    label_->setObjectName("Label1");
    label_->setText(QStringLiteral("请点击图片框"));
    const QRect hint = twipsRect(180, 120, 1515, 255);
    label_->setGeometry(hint.translated(RasterCanvas::kBorder, RasterCanvas::kBorder));
    label_->setAttribute(Qt::WA_TranslucentBackground);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setAutoFillBackground(false);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label_->setPalette(palette);

    // The canvas decides when to pump and when to present: during the moire it schedules
    // an update that the pump's event processing paints; during a figure, which never
    // yields, it repaints at once.
    canvas_.setPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    canvas_.setSchedulePresent([this] { update(); });
    canvas_.setPresent([this] { repaint(); });
}

void PictureBox::syncDevicePixelRatio() {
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

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setClipRect(contentsRect());
    p.drawImage(contentsRect().topLeft(), canvas_.image());
    // A paint of part of the box, such as under the hint, leaves the rest as it was.
    if (QRegion(contentsRect()).subtracted(event->region()).isEmpty()) {
        canvas_.shown();
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position() - QPointF(contentsRect().topLeft());
    const float x = float(at.x() * Canvas::kUserWidth / RasterCanvas::kClientWidth);
    const float y = float(at.y() * Canvas::kUserHeight / RasterCanvas::kClientHeight);
    event->accept();
    emit pressed(x, y);
}
