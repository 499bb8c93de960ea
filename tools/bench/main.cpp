// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// fractal-bench: speed, responsiveness and memory of the moire pattern and the figures,
// measured in the real window under the offscreen platform (or the one QT_QPA_PLATFORM names).
//
// Every row gives a measured value beside a baseline, their ratio and the goal. Times are
// medians in milliseconds. Each measured run is timed right next to its baseline (measured,
// baseline, measured, baseline, ...), and the ratio is the median of the ratios of the pairs,
// so that the machine's drift moves both sides alike. `moire` is a whole run of the button
// (fans, passes, pumps and paints) against the minimal pixel loop: the same colours in the same
// order, in 32-bit sums where the run allows, nothing else. Each figure is a press on the
// window's canvas and the paint that shows it, against the same operations replayed straight
// onto a QPainter and the paint of that image. `frame_interval` and `frame_gap_max` are the
// gaps between paints of the box over a second or more of runs one after another, counting the
// gaps at both ends; `close_latency` is the time from posting a close during the passes to the
// run's return, over the trials in which the close cut the run short. `rss_mb` is resident
// memory in MB after a hundred presses of every figure and three runs against right after
// start. Rows ending in @2x come from a second process at device pixel ratio 2.
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "moire/moire.h"
#include "raster/rastercanvas.h"
#include "window/form1.h"
#include "window/imagethreads.h"
#include "window/picturebox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPasses = 30;
constexpr double kFrameMs = 16.0;
constexpr double kMoireGoal = 1.3;
constexpr double kResponsiveGoalMs = 1000.0 / 30.0;
constexpr double kCloseGoalMs = 16.0;
constexpr double kFigureGoal = 1.25;
constexpr double kMemoryGoalMb = 5.0;
constexpr double kWatchCpuGoal = 0.10;
constexpr int kWatchPressTrials = 10;
constexpr float kPressX = 400.0f;
constexpr float kPressY = 300.0f;
constexpr std::uint64_t kFrozenClock = 20240101;
constexpr auto kExposeWait = std::chrono::seconds(5);
constexpr auto kSettle = std::chrono::milliseconds(50);
// The stretch of runs over which the gaps between paints are measured: many times the goal.
constexpr auto kFrameStretch = std::chrono::milliseconds(1500);

struct Options {
    bool tsv = false;
    bool child = false;
    int runs = 7;
    int trials = 25;
    int presses = 100;
    // The watching-mode rows take about half a minute at each density.
    bool watch = true;
    std::string suffix;
};

struct Row {
    std::string name;
    double measured = 0;
    double baseline = 0;
    // The median of the pairs' ratios where the two sides were timed in pairs, otherwise
    // measured / baseline.
    double ratio = 0;
    std::string goal;
    bool met = true;
};

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

template <typename Work> double timeMs(Work&& work) {
    const auto start = Clock::now();
    work();
    return msBetween(start, Clock::now());
}

double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0;
}

// Lets the event loop run, asleep when it has nothing to do, for a while.
void processEventsFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

bool showAndExpose(QWidget& form) {
    form.show();
    const auto end = Clock::now() + kExposeWait;
    while (Clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (form.windowHandle() && form.windowHandle()->isExposed()) {
            processEventsFor(kSettle);
            return true;
        }
    }
    return false;
}

// A press of the left button in the drawing box at a point in user units, as the mouse
// would deliver it.
void pressInBox(Form1& form, float x, float y) {
    PictureBox* box = form.picture();
    const QPointF local = QPointF(box->contentsRect().topLeft()) +
                          QPointF(x * RasterCanvas::kClientWidth / Canvas::kUserWidth,
                                  y * RasterCanvas::kClientHeight / Canvas::kUserHeight);
    const QPointF global = box->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(box, &release);
}

// Collects the moments the drawing box is painted while a run is being timed.
class PaintStamps : public QObject {
public:
    bool active = false;
    std::vector<Clock::time_point> stamps;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (active && event->type() == QEvent::Paint) {
            stamps.push_back(Clock::now());
        }
        return QObject::eventFilter(watched, event);
    }
};

// The gaps between paints over a stretch, those from its start to the first paint and from the
// last paint to its end included, so that a stretch without paints cannot pass.
std::vector<double> paintGaps(Clock::time_point start, const std::vector<Clock::time_point>& stamps,
                              Clock::time_point end) {
    std::vector<double> gaps;
    Clock::time_point previous = start;
    for (const auto& stamp : stamps) {
        gaps.push_back(msBetween(previous, stamp));
        previous = stamp;
    }
    gaps.push_back(msBetween(previous, end));
    return gaps;
}

// The minimal pixel loop: the passes' colours at the same points in the same order, written
// straight into the image, with the points of the steps that reach the edges clipped.
template <typename Sum> void minimalMoire(QImage& image, int cx, int cy) {
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const unsigned width = unsigned(image.width());
    const unsigned height = unsigned(image.height());
    const int reach = std::min({cx, cy, int(width) - 1 - cx, int(height) - 1 - cy});
    const auto put = [=](int x, int y, QRgb rgb) {
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = rgb;
    };
    const auto clip = [=](int x, int y, QRgb rgb) {
        if (unsigned(x) < width && unsigned(y) < height) {
            put(x, y, rgb);
        }
    };
    for (int n = 1; n <= kPasses; ++n) {
        Sum a = Sum(n);
        for (int j = 0; j <= cy; ++j) {
            Sum b = a;
            for (int k = j; k <= cx; ++k) {
                const QRgb rgb = RasterCanvas::toRgb(Color((a * a + b * b) / 1024 % 256) - 1);
                if (k <= reach) {
                    put(cx + j, cy + k, rgb);
                    put(cx + k, cy + j, rgb);
                    put(cx + k, cy - j, rgb);
                    put(cx + j, cy - k, rgb);
                    put(cx - j, cy - k, rgb);
                    put(cx - k, cy - j, rgb);
                    put(cx - k, cy + j, rgb);
                    put(cx - j, cy + k, rgb);
                } else {
                    clip(cx + j, cy + k, rgb);
                    clip(cx + k, cy + j, rgb);
                    clip(cx + k, cy - j, rgb);
                    clip(cx + j, cy - k, rgb);
                    clip(cx - j, cy - k, rgb);
                    clip(cx - k, cy - j, rgb);
                    clip(cx - k, cy + j, rgb);
                    clip(cx - j, cy + k, rgb);
                }
                b += Sum(n);
            }
            a += Sum(n);
        }
    }
}

void minimalMoire(QImage& image, int cx, int cy) {
    if (moire_detail::sumsFitIn32Bits(cx, cy)) {
        minimalMoire<std::uint32_t>(image, cx, cy);
    } else {
        minimalMoire<std::uint64_t>(image, cx, cy);
    }
}

// The median of measured / baseline over pairs timed one right after the other.
double pairedRatio(const std::vector<double>& measured, const std::vector<double>& baseline) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < measured.size() && i < baseline.size(); ++i) {
        if (baseline[i] > 0) {
            ratios.push_back(measured[i] / baseline[i]);
        }
    }
    return median(ratios);
}

// Shows a replayed image the way the drawing box shows its canvas, in a window of its own.
class ReplayView : public QWidget {
public:
    explicit ReplayView(const QImage& image) : image_(image) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(RasterCanvas::kClientWidth, RasterCanvas::kClientHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(QPoint(0, 0), image_);
    }

private:
    const QImage& image_;
};

// One drawing operation in device pixels, as the raster canvas would draw it.
struct Op {
    enum Kind { Fill, Point, Line, Box, Ellipse } kind;
    QPoint a;
    QPoint b;
    QPointF centre;
    double radius = 0;
    QRgb rgb = 0;
};

// Records what a press draws, in the device coordinates of a raster canvas of the same size.
class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(const RasterCanvas& geometry, std::vector<Op>& ops)
        : geometry_(geometry), ops_(ops),
          scale_(geometry.image().width() / double(Canvas::kUserWidth)) {}

    void Clear() override { ops_.push_back({Op::Fill, {}, {}, {}, 0, qRgb(255, 255, 255)}); }
    void SetPenColor(Color c) override { pen_ = c; }
    void SetPoint(float x, float y) override {
        ops_.push_back({Op::Point, geometry_.toPixel(x, y), {}, {}, 0, RasterCanvas::toRgb(pen_)});
        currentX_ = x;
        currentY_ = y;
    }
    void LineTo(float x, float y) override {
        line(geometry_.toPixel(currentX_, currentY_), geometry_.toPixel(x, y), pen_);
        currentX_ = x;
        currentY_ = y;
    }
    void DrawLine(float x1, float y1, float x2, float y2) override {
        DrawLine(x1, y1, x2, y2, pen_);
    }
    void DrawLine(float x1, float y1, float x2, float y2, Color c) override {
        line(geometry_.toPixel(x1, y1), geometry_.toPixel(x2, y2), c);
    }
    void DrawBox(float x1, float y1, float x2, float y2) override {
        ops_.push_back({Op::Box,
                        geometry_.toPixel(x1, y1),
                        geometry_.toPixel(x2, y2),
                        {},
                        0,
                        RasterCanvas::toRgb(pen_)});
    }
    void DrawCircle(float x, float y, float r) override { DrawCircle(x, y, r, pen_); }
    void DrawCircle(float x, float y, float r, Color c) override {
        const QPointF centre(std::floor(x * scale_) + 0.5, std::floor(y * scale_) + 0.5);
        ops_.push_back({Op::Ellipse, {}, {}, centre, std::abs(r) * scale_, RasterCanvas::toRgb(c)});
    }
    void SetPixel(int px, int py, Color c) override {
        ops_.push_back({Op::Point, QPoint(px, py), {}, {}, 0, RasterCanvas::toRgb(c)});
    }
    float OuterWidth() const override { return geometry_.OuterWidth(); }
    float OuterHeight() const override { return geometry_.OuterHeight(); }
    float TwipsPerPixelX() const override { return geometry_.TwipsPerPixelX(); }
    float TwipsPerPixelY() const override { return geometry_.TwipsPerPixelY(); }
    void PumpEvents() override {}

private:
    void line(QPoint from, QPoint to, Color c) {
        const QRgb rgb = RasterCanvas::toRgb(c);
        if (from == to) {
            ops_.push_back({Op::Point, from, {}, {}, 0, rgb});
        } else {
            ops_.push_back({Op::Line, from, to, {}, 0, rgb});
        }
    }

    const RasterCanvas& geometry_;
    std::vector<Op>& ops_;
    double scale_;
    Color pen_ = 0;
    float currentX_ = 0;
    float currentY_ = 0;
};

// The recorded operations straight onto a QPainter, changing the pen only when the colour
// changes.
void replay(const std::vector<Op>& ops, QImage& image) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QRgb current = qRgb(0, 0, 0);
    p.setPen(QPen(QColor::fromRgb(current), 0));
    for (const Op& op : ops) {
        if (op.kind != Op::Fill && op.rgb != current) {
            current = op.rgb;
            p.setPen(QPen(QColor::fromRgb(current), 0));
        }
        switch (op.kind) {
        case Op::Fill:
            p.fillRect(image.rect(), QColor::fromRgb(op.rgb));
            break;
        case Op::Point:
            p.drawPoint(op.a);
            break;
        case Op::Line:
            p.drawLine(op.a, op.b);
            break;
        case Op::Box:
            p.drawRect(QRect(op.a, op.b).normalized());
            break;
        case Op::Ellipse:
            p.drawEllipse(op.centre, op.radius, op.radius);
            break;
        }
    }
}

Random frozenRandom() {
    return Random(Random::kDefaultSeed, [] { return kFrozenClock; });
}

class Bench {
public:
    explicit Bench(const Options& options) : options_(options) {}

    bool run() {
        if (!showAndExpose(form_)) {
            std::fprintf(stderr, "fractal-bench: the window was never exposed\n");
            return false;
        }
        canvas_ = &form_.picture()->canvas();
        const auto [cx, cy] = MoireCentreOf(canvas_->OuterWidth(), canvas_->OuterHeight(),
                                            canvas_->TwipsPerPixelX(), canvas_->TwipsPerPixelY());
        cx_ = cx.value();
        cy_ = cy.value();

        measureMemory();
        if (!measureMoire()) {
            return false;
        }
        measureFigures();
        measureCloseLatency();
        if (options_.watch) {
            measureWatching();
        }
        return true;
    }

    const std::vector<Row>& rows() const { return rows_; }

private:
    void add(const std::string& name, double measured, double baseline, const std::string& goal,
             bool met) {
        const double ratio = baseline > 0 ? measured / baseline : 0;
        rows_.push_back({name + options_.suffix, measured, baseline, ratio, goal, met});
    }
    void addPaired(const std::string& name, const std::vector<double>& measured,
                   const std::vector<double>& baseline, const std::string& goal, double limit) {
        const double ratio = pairedRatio(measured, baseline);
        rows_.push_back({name + options_.suffix, median(measured), median(baseline), ratio, goal,
                         ratio <= limit});
    }

    // Resident memory right after start, and after a hundred presses of every figure and
    // three moire runs in the window.
    void measureMemory() {
        const double start = residentMb();
        for (int style = 0; style < kStyleCount; ++style) {
            form_.optStyle(style)->click();
            for (int i = 0; i < options_.presses; ++i) {
                pressInBox(form_, kPressX + (i % 7) * 10, kPressY + (i % 5) * 10);
                QCoreApplication::processEvents();
            }
        }
        for (int i = 0; i < 3; ++i) {
            form_.command()->click();
            QCoreApplication::processEvents();
        }
        const double after = residentMb();
        add("rss_mb", after, start, "<=+5MB", after - start <= kMemoryGoalMb);
        form_.optStyle(0)->click();
    }

    bool measureMoire() {
        // The whole run in the window, the minimal loop and the run on a canvas that never
        // pumps, one after the other in every round.
        QImage minimal(canvas_->image().size(), QImage::Format_RGB32);
        std::vector<double> runs, minimalRuns, unpumped, fans;
        for (int r = 0; r < options_.runs; ++r) {
            runs.push_back(timeMs([&] { form_.command()->click(); }));
            minimal.fill(Qt::white);
            minimalRuns.push_back(timeMs([&] { minimalMoire(minimal, cx_, cy_); }));
            {
                RasterCanvas alone(canvas_->devicePixelRatio());
                WindowState state;
                unpumped.push_back(timeMs([&] { DrawMoireOn(state, alone); }));
            }
            {
                RasterCanvas alone(canvas_->devicePixelRatio());
                WindowState state;
                alone.throttle().setPump([&] { state.Closing = -1; });
                fans.push_back(timeMs([&] { DrawMoireOn(state, alone); }));
            }
            processEventsFor(kSettle);
        }
        QImage shown = canvas_->image();
        shown.setDevicePixelRatio(1.0);
        if (minimal != shown) {
            std::fprintf(stderr,
                         "fractal-bench: the window's moire differs from the minimal loop\n");
            return false;
        }
        lastPass_ = canvas_->image().copy();

        fullRunMs_ = median(runs);
        fansMs_ = median(fans);
        addPaired("moire", runs, minimalRuns, "<=1.3x", kMoireGoal);
        add("moire_fans", fansMs_, fullRunMs_, "-", true);
        addPaired("moire_unpumped", unpumped, minimalRuns, "-", 1e9);
        measureFrames();
        return true;
    }

    // The gaps between paints of the box over a stretch of runs started one after another, as a
    // user who keeps clicking would; the gaps from the start to the first paint and from the
    // last paint to the end count as well, so a stretch without paints cannot pass.
    void measureFrames() {
        PaintStamps paints;
        form_.picture()->installEventFilter(&paints);
        paints.active = true;
        const auto start = Clock::now();
        while (Clock::now() - start < kFrameStretch) {
            form_.command()->click();
            QCoreApplication::processEvents();
        }
        const auto end = Clock::now();
        paints.active = false;
        form_.picture()->removeEventFilter(&paints);

        const std::vector<double> gaps = paintGaps(start, paints.stamps, end);
        const double typical = median(gaps);
        const double longest = *std::max_element(gaps.begin(), gaps.end());
        add("frame_interval", typical, kFrameMs, "<=33ms", typical <= kResponsiveGoalMs);
        add("frame_gap_max", longest, kFrameMs, "<=33ms", longest <= kResponsiveGoalMs);
        processEventsFor(kSettle);
    }

    void measureFigures() {
        const WindowState saved = form_.state();
        for (int style = 0; style < kStyleCount; ++style) {
            WindowState base = saved;
            OptStyleClick(base, style);

            std::vector<Op> ops;
            {
                RasterCanvas geometry(canvas_->devicePixelRatio());
                RecordingCanvas recorder(geometry, ops);
                WindowState state = base;
                Random random = frozenRandom();
                Picture1MouseDown(state, recorder, random, kPressX, kPressY);
            }

            // The press with the paint that puts it on the screen, against the replay with the
            // paint of its image, the same size and density.
            std::vector<double> presses, replays;
            QImage image(canvas_->image().size(), QImage::Format_RGB32);
            image.setDevicePixelRatio(canvas_->devicePixelRatio());
            ReplayView view(image);
            showAndExpose(view);
            for (int r = 0; r < options_.runs; ++r) {
                form_.state() = base;
                Random random = frozenRandom();
                presses.push_back(timeMs([&] {
                    Picture1MouseDown(form_.state(), *canvas_, random, kPressX, kPressY);
                    form_.picture()->repaint();
                }));
                processEventsFor(kSettle);
                // The operations are in device pixels: the image is painted on untagged and
                // tagged again for the view.
                replays.push_back(timeMs([&] {
                    image.setDevicePixelRatio(1.0);
                    replay(ops, image);
                    image.setDevicePixelRatio(canvas_->devicePixelRatio());
                    view.repaint();
                }));
                processEventsFor(kSettle);
            }
            addPaired(kStyles[style].name, presses, replays, "<=1.25x", kFigureGoal);
        }
        form_.state() = saved;

        // What one synchronous present of the box costs; a long press pays it once a frame.
        std::vector<double> repaints;
        for (int r = 0; r < 4 * options_.runs; ++r) {
            repaints.push_back(timeMs([&] { form_.picture()->repaint(); }));
        }
        add("box_repaint", median(repaints), kFrameMs, "-", true);
    }

    // A close request posted from another thread at a random moment of the passes; the
    // latency runs from the post to the return of the click that started the run. Only the
    // trials in which the close cut the run short count: a close that came too late for the
    // run to notice measures nothing.
    void measureCloseLatency() {
        std::mt19937 generator(7);
        const double passesMs = std::max(0.0, fullRunMs_ - fansMs_);
        std::uniform_real_distribution<double> when(fansMs_ + 0.1 * passesMs,
                                                    fansMs_ + 0.9 * passesMs);
        std::vector<double> latencies;
        int attempts = 0;
        while (int(latencies.size()) < options_.trials && attempts++ < 4 * options_.trials) {
            Form1 form;
            if (!showAndExpose(form)) {
                continue;
            }
            const auto delay = std::chrono::duration<double, std::milli>(when(generator));
            Clock::time_point posted{};
            const auto start = Clock::now();
            std::thread poster([&] {
                std::this_thread::sleep_until(start + delay);
                posted = Clock::now();
                QMetaObject::invokeMethod(
                    &form, [&form] { form.close(); }, Qt::QueuedConnection);
            });
            form.command()->click();
            const auto returned = Clock::now();
            poster.join();
            const bool cutShort =
                form.state().Closing == -1 && form.picture()->canvas().image() != lastPass_;
            if (cutShort && msBetween(start, posted) > fansMs_) {
                latencies.push_back(msBetween(posted, returned));
            }
            QCoreApplication::processEvents();
        }
        const double typical = median(latencies);
        const double worst =
            latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
        const bool enough = latencies.size() >= 20;
        add("close_latency", typical, kFrameMs, "<=16ms", enough && typical <= kCloseGoalMs);
        add("close_latency_max", worst, kFrameMs, "<=16ms", enough && worst <= kCloseGoalMs);
        add("close_trials", double(latencies.size()), double(options_.trials), ">=20", enough);
    }

    // Watching mode, in a window of its own: the CPU time used over the wall time while a C
    // figure and then a whole moire run are shown (about 23 seconds), the longest gap between
    // paints meanwhile, and the time from a press during a showing to the new figure's first
    // frame.
    void measureWatching() {
        Form1 watch(Player::Mode::Watching);
        if (!showAndExpose(watch)) {
            return;
        }
        PaintStamps paints;
        watch.picture()->installEventFilter(&paints);
        paints.active = true;
        const double cpuStart = processCpuSeconds();
        const auto start = Clock::now();
        watch.optStyle(0)->click();
        pressInBox(watch, kPressX, kPressY);
        while (watch.player().active()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        watch.command()->click();
        const auto end = Clock::now();
        const double cpu = processCpuSeconds() - cpuStart;
        paints.active = false;

        const std::vector<double> gaps = paintGaps(start, paints.stamps, end);
        const double wall = msBetween(start, end) / 1000.0;
        add("watch_cpu", cpu / wall, 1.0, "<=0.10", cpu / wall <= kWatchCpuGoal);
        const double longest = *std::max_element(gaps.begin(), gaps.end());
        add("watch_frame_gap_max", longest, kFrameMs, "<=33ms", longest <= kResponsiveGoalMs);

        // A leaf pressed a little into a C figure's showing, to its first frame.
        std::vector<double> latencies;
        for (int i = 0; i < kWatchPressTrials; ++i) {
            watch.optStyle(0)->click();
            pressInBox(watch, kPressX, kPressY);
            processEventsFor(std::chrono::milliseconds(200));
            if (!watch.player().active()) {
                continue;
            }
            watch.optStyle(1)->click();
            paints.stamps.clear();
            paints.active = true;
            const auto pressed = Clock::now();
            pressInBox(watch, kPressX, kPressY);
            while (paints.stamps.empty()) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            paints.active = false;
            latencies.push_back(msBetween(pressed, paints.stamps.front()));
            watch.player().finish();
        }
        watch.picture()->removeEventFilter(&paints);
        const double worst =
            latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
        const bool enough = int(latencies.size()) == kWatchPressTrials;
        add("watch_press_latency", worst, kFrameMs, "<=16ms", enough && worst <= kCloseGoalMs);
    }

    static double processCpuSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }

    const Options& options_;
    Form1 form_;
    RasterCanvas* canvas_ = nullptr;
    int cx_ = 0;
    int cy_ = 0;
    double fullRunMs_ = 0;
    double fansMs_ = 0;
    QImage lastPass_;
    std::vector<Row> rows_;
};

void printRows(const std::vector<Row>& rows, bool tsv) {
    if (tsv) {
        std::printf("name\tmeasured_ms\tbaseline_ms\tratio\tgoal\n");
    } else {
        std::printf("%-22s %12s %12s %8s %8s  %s\n", "name", "measured", "baseline", "ratio",
                    "goal", "");
    }
    for (const Row& row : rows) {
        if (tsv) {
            std::printf("%s\t%.3f\t%.3f\t%.3f\t%s\n", row.name.c_str(), row.measured, row.baseline,
                        row.ratio, row.goal.c_str());
        } else {
            std::printf("%-22s %12.3f %12.3f %8.3f %8s  %s\n", row.name.c_str(), row.measured,
                        row.baseline, row.ratio, row.goal.c_str(), row.met ? "" : "MISSED");
        }
    }
}

void printChildRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        std::printf("%s\t%.6f\t%.6f\t%.6f\t%s\t%d\n", row.name.c_str(), row.measured, row.baseline,
                    row.ratio, row.goal.c_str(), row.met ? 1 : 0);
    }
}

// The same measurements at a device pixel ratio of 2, in a process of its own, since the
// scale factor is fixed when the application starts.
bool runDoubleDensity(const char* self, const Options& options, std::vector<Row>& rows) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self),
                QStringList{"--child", "--suffix", "@2x", "--runs", QString::number(options.runs),
                            "--trials", QString::number(options.trials), "--presses",
                            QString::number(options.presses)} +
                    (options.watch ? QStringList() : QStringList{"--no-watch"}));
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        return false;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 6) {
            continue;
        }
        rows.push_back({fields[0].toStdString(), fields[1].toDouble(), fields[2].toDouble(),
                        fields[3].toDouble(), fields[4].toStdString(), fields[5] == "1"});
    }
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: fractal-bench [--tsv] [--runs N] [--trials N] [--presses N] "
                         "[--no-watch]\n"
                         "  --no-watch  leaves out the watching-mode rows, which show a C figure "
                         "and a whole\n"
                         "              moire run at their pace (about half a minute at each "
                         "density)\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--tsv") == 0) {
            options.tsv = true;
        } else if (std::strcmp(argv[i], "--child") == 0) {
            options.child = true;
        } else if (std::strcmp(argv[i], "--suffix") == 0 && hasValue) {
            options.suffix = argv[++i];
        } else if (std::strcmp(argv[i], "--runs") == 0 && hasValue) {
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--trials") == 0 && hasValue) {
            options.trials = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--no-watch") == 0) {
            options.watch = false;
        } else if (std::strcmp(argv[i], "--presses") == 0 && hasValue) {
            options.presses = std::max(0, std::atoi(argv[++i]));
        } else {
            return usage();
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication app(argc, argv);
    // As the program does.
    useOneImageThread();
    // The close-latency trials close windows; the bench goes on after each of them.
    QApplication::setQuitOnLastWindowClosed(false);

    std::vector<Row> rows;
    {
        Bench bench(options);
        if (!bench.run()) {
            return 1;
        }
        rows = bench.rows();
    }
    if (options.child) {
        printChildRows(rows);
        return 0;
    }
    if (!runDoubleDensity(argv[0], options, rows)) {
        std::fprintf(stderr, "fractal-bench: the run at device pixel ratio 2 failed\n");
        return 1;
    }
    printRows(rows, options.tsv);
    return 0;
}
