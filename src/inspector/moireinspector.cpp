// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the inspector shows of a moire run.
#include "inspector/moireinspector.h"

#include <algorithm>
#include <string_view>

namespace {

// Maps a position in a moire run to its place, source line, open routines and part. The
// constructor finds the plain routines by name and lays out the parts; the queries then change
// nothing and work from the position alone. placeAt() does the arithmetic that lineAt() and
// stackAt() build on, and positionOf() is its inverse for the passes. The names must match the
// sources: a routine that is not found stays null, and its lines come out as 0.
constexpr std::string_view kPlainSource = "src/moire/plainmoire.cpp";
constexpr std::string_view kWhole = "DrawPlainMoire";
constexpr std::string_view kFans = "DrawPlainFans";
constexpr std::string_view kPass = "DrawPlainPass";

// The line of the routine's nth step of a kind (from 0), or 0.
int lineOfStep(const CodeFunction* f, CodeStep step, int nth) {
    if (f == nullptr) {
        return 0;
    }
    for (const CodeEvent& e : f->events) {
        // nth drops only on a step of the right kind, because && stops early: with nth 1 the first
        // match lowers it to 0 and the second returns.
        if (e.step == step && nth-- == 0) {
            return e.line;
        }
    }
    return 0;
}

// The line where the routine calls the one named so, or 0.
int lineOfCall(const SourceFile* file, const CodeFunction* f, std::string_view callee) {
    if (f == nullptr) {
        return 0;
    }
    for (const CodeEvent& e : f->events) {
        // The kind is tested first, so callee is used as an index for calls alone.
        if (e.step == CodeStep::Call && callee == file->functions[std::size_t(e.callee)].name) {
            return e.line;
        }
    }
    return 0;
}

} // namespace

MoireInspector::MoireInspector(MoireCentre centre)
    : cx_(centre.cx.value()), cy_(centre.cy.value()), steps_(MoireSteps(centre)) {
    // Set in the body because perPass_ is declared before steps_ and would be initialised first.
    // The quotient is one pass's steps as long as kPasses equals the count that MoireSteps()
    // multiplies by.
    perPass_ = steps_ / kPasses;
    for (const SourceFile& file : SourceFiles()) {
        if (kPlainSource == file.path) {
            file_ = &file;
            for (const CodeFunction& f : file.functions) {
                const std::string_view name = f.name;
                whole_ = name == kWhole ? &f : whole_;
                fans_ = name == kFans ? &f : fans_;
                pass_ = name == kPass ? &f : pass_;
            }
        }
    }
    parts_.push_back({1, 0, 0, kFirstFanLines});
    parts_.push_back({2, 0, kFirstFanLines, kFanLines});
    for (int n = 1; n <= kPasses; ++n) {
        const std::int64_t first = kFanLines + (n - 1) * perPass_;
        parts_.push_back({0, n, first, first + perPass_});
    }
}

MoireInspector::Place MoireInspector::placeAt(std::int64_t position) const {
    Place place;
    // The clamp also guards the division below: without pass steps size() is 1402, so the step is
    // at most 1401 and a fan returns first.
    const std::int64_t step = std::clamp<std::int64_t>(position, 1, size()) - 1;
    if (step < kFirstFanLines) {
        place.fan = 1;
        place.i = int(step);
        return place;
    }
    if (step < kFanLines) {
        place.fan = 2;
        place.i = int(step - kFirstFanLines);
        return place;
    }
    const std::int64_t inPasses = step - kFanLines;
    place.pass = int(inPasses / perPass_) + 1;
    std::int64_t left = inPasses % perPass_;
    // Row j of a pass takes the steps k = j..cx.
    for (int j = 0;; ++j) {
        const std::int64_t row = cx_ - j + 1;
        // With cx 3 and cy 2 the rows hold 4, 3 and 2 steps: left 5 passes row 0, leaves 1 and
        // gives j 1, k 2. The loop ends because left is below the sum of the rows.
        if (left < row) {
            place.j = j;
            place.k = int(j + left);
            return place;
        }
        left -= row;
    }
}

std::int64_t MoireInspector::positionOf(int n, int j, int k) const {
    if (perPass_ == 0) {
        return size();
    }
    // A place outside the passes is brought to the nearest step they have.
    n = std::clamp(n, 1, int(kPasses));
    // Comes before k, whose lower bound it is; a perPass_ other than 0 means that neither cx nor
    // cy is negative.
    j = std::clamp(j, 0, std::min(cx_, cy_));
    k = std::clamp(k, j, cx_);
    std::int64_t before = 0;
    for (int row = 0; row < j; ++row) {
        before += cx_ - row + 1;
    }
    // With cx 3 and cy 2, pass 1 at (1, 2) gives 1402 + 0 + 4 + 1 + 1 = 1408, which placeAt()
    // leads back to the same place.
    return kFanLines + (n - 1) * perPass_ + before + (k - j) + 1;
}

std::vector<MoireInspector::Row> MoireInspector::stackAt(std::int64_t position) const {
    std::vector<Row> rows;
    if (position <= 0) {
        return rows;
    }
    const Place place = placeAt(position);
    Row whole{whole_, {}, {}, 0};
    Row inner;
    if (place.fan != 0) {
        whole.line = lineOfCall(file_, whole_, kFans);
        inner = {fans_, {"i"}, {place.i}, lineAt(position)};
    } else {
        whole.names = {"n"};
        whole.values = {place.pass};
        whole.line = lineOfCall(file_, whole_, kPass);
        inner = {pass_, {"n", "j", "k"}, {place.pass, place.j, place.k}, lineAt(position)};
    }
    rows.push_back(whole);
    rows.push_back(inner);
    return rows;
}

int MoireInspector::lineAt(std::int64_t position) const {
    if (position <= 0) {
        return 0;
    }
    const Place place = placeAt(position);
    if (place.fan != 0) {
        return lineOfStep(fans_, CodeStep::DrawLineColored, place.fan - 1);
    }
    // The first SetPixel line stands for the whole step of eight pixels.
    return lineOfStep(pass_, CodeStep::SetPixel, 0);
}

std::size_t MoireInspector::currentPart(std::int64_t position) const {
    if (position <= 0) {
        return parts_.size();
    }
    const std::int64_t step = std::min(position, size()) - 1;
    for (std::size_t p = 0; p < parts_.size(); ++p) {
        // The ends rise along parts_, so the first one past the step decides: step 801 is not
        // below 801 but is below 1402, which gives index 1.
        if (step < parts_[p].end) {
            return p;
        }
    }
    return parts_.size();
}
