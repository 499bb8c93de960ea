// Queueing and later drawing of canvas operations.
#include "core/deferredcanvas.h"

#include <algorithm>

// Draws the oldest waiting operations, at most count of them, and returns how many it drew; an
// empty queue gives 0.
std::size_t DeferredCanvas::drawQueued(std::size_t count) {
    const std::size_t n = std::min(count, pending());
    for (std::size_t i = 0; i < n; ++i) {
        // The index moves on first, so that the queue stays consistent whatever the target does.
        draw(ops_[next_++]);
    }
    // Drawn operations stay in ops_ ahead of next_ until the last one is drawn, and then both are
    // reset together. From a fresh queue of 5, drawQueued(3) leaves next_ at 3; a second
    // drawQueued(3) draws 2 and empties ops_.
    if (next_ == ops_.size()) {
        ops_.clear();
        next_ = 0;
    }
    return n;
}

// Operations without a colour use the pen and current point that earlier ones left in the target,
// so the replay must keep their order.
void DeferredCanvas::draw(const Operation& op) {
    switch (op.kind) {
    case Kind::Clear:
        target_.Clear();
        break;
    case Kind::SetPenColor:
        target_.SetPenColor(op.color);
        break;
    case Kind::SetPoint:
        target_.SetPoint(op.a, op.b);
        break;
    case Kind::LineTo:
        target_.LineTo(op.a, op.b);
        break;
    case Kind::DrawLine:
        target_.DrawLine(op.a, op.b, op.c, op.d);
        break;
    case Kind::DrawLineColored:
        target_.DrawLine(op.a, op.b, op.c, op.d, op.color);
        break;
    case Kind::DrawBox:
        target_.DrawBox(op.a, op.b, op.c, op.d);
        break;
    case Kind::DrawCircle:
        target_.DrawCircle(op.a, op.b, op.c);
        break;
    case Kind::DrawCircleColored:
        target_.DrawCircle(op.a, op.b, op.c, op.color);
        break;
    }
}
