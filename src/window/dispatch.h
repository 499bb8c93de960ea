// The window's five events as plain functions over its state, free of any toolkit.
#pragma once

#include "core/canvas.h"
#include "core/randomsource.h"
#include "windowstate.h"

// The window has loaded: the snowflake's colour components start at 255.
void FormLoad(WindowState& state);

// An option button was clicked: records its index as the style text.
void OptStyleClick(WindowState& state, int index);

// A press of any button in the drawing box at (x, y) user units: clears the box and draws
// the chosen figure. An overflow ends the figure, is reported on stderr, and is not rethrown.
void Picture1MouseDown(WindowState& state, Canvas& canvas, RandomSource& random, float x, float y);

// The moire button was clicked: runs the whole pattern, which may pump events.
void Command1Click(WindowState& state, Canvas& canvas);

// The window is about to close: every running pattern stops at its next step.
void FormQueryUnload(WindowState& state);
