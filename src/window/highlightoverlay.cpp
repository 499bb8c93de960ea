// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The highlight overlay.
#include "window/highlightoverlay.h"

#include "core/canvas.h"
#include "window/picturebox.h"

#include <QPainter>

// The bounds include both ends, hence the + 1: x0 = 10 and x1 = 14 make 5 columns. The lit bytes
// are packed w to a row, while the image's rows are found by scanLine(), which allows for its own
// stride. Every pixel is written, since a new QImage starts uninitialised.
QImage HighlightImage(const CallOverlay& overlay) {
    if (overlay.empty()) {
        return QImage();
    }
    const PixelRect& b = overlay.bounds;
    const int w = b.x1 - b.x0 + 1;
    const int h = b.y1 - b.y0 + 1;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::uint8_t* lit = overlay.lit.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) {
            row[x] = lit[x] ? kCallHighlightPixel : 0u;
        }
    }
    return image;
}

HighlightOverlay::HighlightOverlay(PictureBox* box) : QWidget(box), box_(box) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(box->rect());
    hide();
}

void HighlightOverlay::follow(const CallOverlay& overlay, std::uint64_t revision) {
    // The flag lets the first call through even when its revision is 0, the value revision_ starts
    // with.
    if (followed_ && revision == revision_) {
        return;
    }
    followed_ = true;
    revision_ = revision;
    const QRect old = lit_;
    image_ = HighlightImage(overlay);
    lit_ = QRect();
    if (!image_.isNull()) {
        const PixelRect& b = overlay.bounds;
        const int w = image_.width();
        const int h = image_.height();
        // The overlay's pixels are the box image's: the image shows them at its density.
        const double ratio = double(overlay.width) / box_->canvas().image().width() *
                             box_->canvas().devicePixelRatio();
        // An overlay as wide as the box's image takes the box's own ratio, say 2; one half as wide
        // gets 1, so each of its pixels covers twice the length.
        image_.setDevicePixelRatio(ratio);
        // The corner goes from overlay pixels to the canvas's user units, which pointOf() turns
        // into a place in the box.
        origin_ = box_->pointOf(float(b.x0 * double(Canvas::kUserWidth) / overlay.width),
                                float(b.y0 * double(Canvas::kUserHeight) / overlay.height));
        // Rounded outwards, so that partly covered edge pixels are repainted too.
        lit_ = QRectF(origin_, QSizeF(w, h) / ratio).toAlignedRect() & box_->rect();
    }
    setGeometry(box_->rect());
    setVisible(!image_.isNull());
    // The old area needs a repaint as well, or the previous highlight would stay where the new one
    // doesn't reach.
    update(old);
    update(lit_);
}

void HighlightOverlay::paintEvent(QPaintEvent*) {
    if (image_.isNull()) {
        return;
    }
    QPainter p(this);
    p.drawImage(origin_, image_);
}
