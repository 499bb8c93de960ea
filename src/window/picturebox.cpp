// The drawing box.
#include "picturebox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

constexpr auto kFrame = std::chrono::milliseconds(16);
constexpr int kTwips = 15;

QRect twips(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

} // namespace

PictureBox::PictureBox(QWidget* parent) : QFrame(parent), label_(new QLabel(this)) {
    setObjectName("Picture1");
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(RasterCanvas::kBorder);
    setFixedSize(RasterCanvas::kClientWidth + 2 * RasterCanvas::kBorder,
                 RasterCanvas::kClientHeight + 2 * RasterCanvas::kBorder);
    setCursor(Qt::WhatsThisCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("图片框"));
    setAccessibleDescription(
        QStringLiteral("按下任意鼠标键，清空图片框并画出所选的图形；Ctrl+C 复制图片"));

    // The hint sits on the client area; presses on it belong to the box.
    label_->setObjectName("Label1");
    label_->setText(QStringLiteral("请点击图片框"));
    const QRect hint = twips(180, 120, 1515, 255);
    label_->setGeometry(hint.translated(RasterCanvas::kBorder, RasterCanvas::kBorder));
    label_->setAttribute(Qt::WA_TranslucentBackground);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setAutoFillBackground(false);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label_->setPalette(palette);

    canvas_.setPump([this] { pump(); });
    canvas_.setPresent([this] { repaint(); });
}

void PictureBox::pump() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastUpdate_ >= kFrame) {
        lastUpdate_ = now;
        update();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PictureBox::syncDevicePixelRatio() {
    canvas_.setDevicePixelRatio(devicePixelRatioF());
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
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position() - QPointF(contentsRect().topLeft());
    event->accept();
    // The sunken border lies outside the client area, where presses draw nothing.
    if (at.x() < 0 || at.y() < 0 || at.x() >= RasterCanvas::kClientWidth ||
        at.y() >= RasterCanvas::kClientHeight) {
        return;
    }
    const float x = float(at.x() * Canvas::kUserWidth / RasterCanvas::kClientWidth);
    const float y = float(at.y() * Canvas::kUserHeight / RasterCanvas::kClientHeight);
    emit pressed(x, y);
}
