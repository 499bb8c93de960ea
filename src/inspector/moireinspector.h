// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the inspector shows of a moire run: its plain routine with the current line, where the
// run stands (its "stack": the pass, j and k) and its parts (its "tree": the fans, the passes).
#pragma once

#include "inspector/sourcecode.h"
#include "moire/moire.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Positions count the steps taken: first the fans' lines, one a step, then the passes' steps
// (groups of eight pixels) in their order; at position p the steps 0..p-1 are done, and the
// step reached is p-1.
class MoireInspector {
public:
    // The lines of the first fan and of the second.
    static constexpr int kFirstFanLines = 801;
    static constexpr int kSecondFanLines = 601;
    static constexpr int kFanLines = kFirstFanLines + kSecondFanLines;
    static constexpr int kPasses = 30;

    explicit MoireInspector(MoireCentre centre);

    // Every position after the first: the fans' lines and the passes' steps.
    std::int64_t size() const { return kFanLines + steps_; }
    // The plain routine's file and its three routines.
    const SourceFile* file() const { return file_; }

    // Where the step reached stands: in a fan (1 or 2) at its line i, or in pass n at (j, k).
    struct Place {
        int fan = 0;
        int i = 0;
        int pass = 0;
        int j = 0;
        int k = 0;
    };
    Place placeAt(std::int64_t position) const;
    // The position just after the step (j, k) of pass n; a place that no pass has is brought to
    // the nearest one that it has.
    std::int64_t positionOf(int n, int j, int k) const;

    // One routine open at a position, with the values it stands at, named as in its code.
    struct Row {
        const CodeFunction* function = nullptr;
        std::vector<const char*> names;
        std::vector<int> values;
        int line = 0;
    };
    // The whole routine under the fans or the pass; none at position 0.
    std::vector<Row> stackAt(std::int64_t position) const;
    // The source line of the step reached, 0 at position 0.
    int lineAt(std::int64_t position) const;

    // One of the run's parts: a fan (fan 1 or 2) or a pass (pass 1 to 30), and its steps, from
    // position first (its steps done before it) to end.
    struct Part {
        int fan = 0;
        int pass = 0;
        std::int64_t first = 0;
        std::int64_t end = 0;
    };
    const std::vector<Part>& parts() const { return parts_; }
    // The part of the step reached, or parts().size() at position 0.
    std::size_t currentPart(std::int64_t position) const;

private:
    int cx_;
    int cy_;
    std::int64_t perPass_;
    std::int64_t steps_;
    const SourceFile* file_ = nullptr;
    const CodeFunction* whole_ = nullptr;
    const CodeFunction* fans_ = nullptr;
    const CodeFunction* pass_ = nullptr;
    std::vector<Part> parts_;
};
