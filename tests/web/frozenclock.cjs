// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Loaded with node --require: stops the monotonic clock that an Emscripten module reads
// (process.hrtime) at 5 s, as tests/support/frozenclock.cpp stops the native one.
"use strict";
const kFrozen = [5, 0];
process.hrtime = () => kFrozen.slice();
