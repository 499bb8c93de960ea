// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Showing another moment of the latest drawing, and putting the picture back.
#include "player/scrubber.h"

#include <algorithm>

void Scrubber::setPicture(PixelCanvas* picture) {
    leave();
    picture_ = picture;
    pictureChanged();
}

void Scrubber::figureBegins() {
    leave();
    keyframes_.clear();
    ops_ = {};
    if (picture_) {
        start_ = picture_->state(false);
    }
}

void Scrubber::runBegins() {
    leave();
    if (picture_) {
        runBase_ = picture_->state();
    }
}

void Scrubber::pictureChanged() {
    shown_ = false;
    real_ = {};
    keyframes_.clear();
    runBase_ = {};
    if (picture_) {
        // The pen and point carry over; only the pixels were made anew.
        const PixelCanvas::State now = picture_->state(false);
        start_.width = now.width;
        start_.height = now.height;
    }
}

bool Scrubber::enter() {
    if (!picture_) {
        return false;
    }
    if (!shown_) {
        real_ = picture_->state();
        shown_ = true;
    }
    return true;
}

void Scrubber::leave() {
    if (!shown_) {
        return;
    }
    shown_ = false;
    if (picture_) {
        picture_->restore(real_);
    }
    real_ = {};
}

bool Scrubber::runBaseFits() const {
    return picture_ && !runBase_.pixels.empty() && runBase_.width == picture_->buffer().width &&
           runBase_.height == picture_->buffer().height;
}

std::size_t Scrubber::keyframeEvery() const {
    if (!picture_) {
        return kLeastKeyframeEvery;
    }
    const std::size_t frameBytes = std::max<std::size_t>(
        1, std::size_t(picture_->buffer().width) * std::size_t(picture_->buffer().height) *
               sizeof(std::uint32_t));
    const std::size_t frames = std::max<std::size_t>(1, kKeyframeBudgetBytes / frameBytes);
    return std::max(kLeastKeyframeEvery, (ops_.size() + frames - 1) / frames);
}

std::size_t Scrubber::keyframeBytes() const {
    std::size_t bytes = 0;
    for (const PixelCanvas::State& k : keyframes_) {
        bytes += k.pixels.size() * sizeof(std::uint32_t);
    }
    return bytes;
}

void Scrubber::showFigureAt(std::size_t n) {
    if (!shown_ || !picture_) {
        return;
    }
    // Before its first operation the figure stands at its clear: the picture before it is
    // not kept.
    n = std::clamp<std::size_t>(n, std::min<std::size_t>(1, ops_.size()), ops_.size());
    // Keyframes of a picture made anew at another size are of no use any more.
    const PixelBuffer& b = picture_->buffer();
    if (!keyframes_.empty() &&
        (keyframes_[0].width != b.width || keyframes_[0].height != b.height)) {
        keyframes_.clear();
    }
    start_.width = b.width;
    start_.height = b.height;
    const std::size_t every = keyframeEvery();
    // The nearest keyframe taken at or before n, else the figure's start.
    const std::size_t k = std::min(keyframes_.size(), n / every);
    std::size_t at = k * every;
    if (!picture_->restore(k > 0 ? keyframes_[k - 1] : start_)) {
        return;
    }
    while (at < n) {
        ops_[at].drawOn(*picture_);
        ++at;
        if (at % every == 0 && at / every == keyframes_.size() + 1) {
            keyframes_.push_back(picture_->state());
        }
    }
}

void Scrubber::showRunAt(MoireCentre centre, std::int64_t steps) {
    if (!shown_ || !picture_ || !picture_->restore(runBase_)) {
        return;
    }
    moire_detail::drawFans(*picture_);
    const std::int64_t perPass = MoireSteps(centre) / moire_detail::kPasses;
    if (perPass <= 0) {
        return;
    }
    steps = std::clamp<std::int64_t>(steps, 0, perPass * moire_detail::kPasses);
    // The last whole pass covers every pixel that the passes before it set.
    const std::int64_t whole = steps / perPass;
    DrawMoireSteps(*picture_, centre, whole > 0 ? (whole - 1) * perPass : 0, steps);
}
