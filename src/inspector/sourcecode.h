// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The code that draws, as its source files have it, generated from them at build time.
#pragma once

#include <cstdint>
#include <span>

// What a line of a routine does that a learner can see happen: a canvas operation, named as the
// canvas names it (a line or circle given its own colour apart), or a call of another routine.
enum class CodeStep : std::uint8_t {
    Call,
    Clear,
    SetPenColor,
    SetPoint,
    LineTo,
    DrawLine,
    DrawLineColored,
    DrawBox,
    DrawCircle,
    DrawCircleColored,
    SetPixel
};

// One such step, on the source line where it begins. A call names the routine it calls by its
// place among its file's routines.
struct CodeEvent {
    int line;
    CodeStep step;
    int callee;
};

// One routine as written: its lines, the first of them on source line firstLine (counted from
// 1), the names of the parameters it is called with (the figure context, the canvas and the
// call site left out), and its steps in the order of the source.
struct CodeFunction {
    const char* name;
    int firstLine;
    std::span<const char* const> lines;
    std::span<const char* const> parameters;
    std::span<const CodeEvent> events;
    // Whether it calls itself.
    bool recursive;

    int lastLine() const { return firstLine + int(lines.size()) - 1; }
};

// The routines of one source file, outside its helpers, in the order of the file.
struct SourceFile {
    // From the top of the source tree, such as "src/figures/leaf.cpp".
    const char* path;
    std::span<const CodeFunction> functions;
};

// Every file shown: the five figures and the moire's plain routine.
std::span<const SourceFile> SourceFiles();
