// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A pointer's press on an exact device pixel of a window, for tests of where presses land.
#pragma once

#include <QPointF>
#include <QTest>
#include <QWindow>

// A press and release of the left button at a point of a window, in device pixels from its
// top-left corner, handed to the toolkit as the window system hands it a real pointer's: the
// toolkit then finds the widget and its position itself. The times lie far apart, so that no
// two presses make a double click.
inline void pressAtDevicePoint(QWindow* window, QPointF device) {
    static int time = 1000000;
    const QPointF local = device / window->devicePixelRatio();
    const QPointF global = window->mapToGlobal(local);
    time += 10000;
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, time);
    time += 100;
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, time);
}
