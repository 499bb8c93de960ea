// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The module's bindings: the window's state, generator, canvas and player, and the page's
// events handled as the window handles them. The worker's loop takes the events the page
// posted, between the steps of the moire runs: a run gives way to the loop at its canvas's
// real pumps and at its pace, so that a press draws its figure and a click starts a second run
// on top of the first while it goes on, as on the desktop. The host functions are the worker's
// side, in JavaScript.
#include "core/random.h"
#include "core/windowstate.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "inspector/inspectorstate.h"
#include "moire/moire.h"
#include "pixels/mirrorsteps.h"
#include "player/announcement.h"
#include "player/player.h"
#include "player/speeds.h"
#include "web/pagemessages.h"
#include "web/webcanvas.h"
#include "web/webcatalogue.h"
#include "web/webshowing.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

extern "C" {
// Asks for the next turn of the loop once `milliseconds` have passed or an event has come; only
// at the next event when negative.
void fractal_host_sleep(double milliseconds);
// Tells the page how many moire runs go on; returns how many events wait.
int fractal_host_pump(int runs);
// Takes the oldest waiting event into record (kRecordWords words, laid out as Record below);
// returns 0 when none waits.
int fractal_host_next_event(std::int32_t* record);
// Shows the picture, width x height pixels of four bytes (red, green, blue, alpha); copy is the
// number of the copy request it answers, or 0.
void fractal_host_present(const std::uint8_t* rgba, int width, int height, int copy);
// One event has been handled to its end, a moire click once its run has ended; runs moire runs
// are still going on.
void fractal_host_handled(int runs);
// What the learner's panel shows: the status and progress lines and what a screen reader has
// been told of them (UTF-8, of the given lengths), which controls can be used (the Panel bits)
// and the speed step.
void fractal_host_panel(const char* status, int statusLength, const char* progress,
                        int progressLength, const char* heardStatus, int heardStatusLength,
                        const char* heardProgress, int heardProgressLength, int flags,
                        int speedStep);
// Where the pen of the figure being shown stands, in user units, and the unit vector it points
// along; shown 0 when there is none to show.
void fractal_host_pen(int shown, float x, float y, float dx, float dy);
// Where the timeline stands: whether there is a drawing to scrub and whether it is a run,
// whether another moment is shown, the moment and how many there are, the drawing's number,
// its ticks (count moments) and the line that says where it stands (UTF-8).
void fractal_host_scrub(int available, int run, int scrubbed, double position, double length,
                        int drawing, const double* ticks, int tickCount, const char* where,
                        int whereLength);
// The call lit by pointing: its pixels, a byte each (1 lit) over the rectangle at (left, top)
// of width x height, in a box of boxWidth x boxHeight device pixels, and the highlight colour
// as 0xAARRGGBB; width 0 when nothing is lit.
void fractal_host_lit(const std::uint8_t* lit, int left, int top, int width, int height,
                      int boxWidth, int boxHeight, std::uint32_t colour);
// The inspector, as JSON in UTF-8: with model 1 the new drawing's listing, the stack's header
// and the tree's nodes, once a drawing; with model 0 where it stands, at most once a frame.
void fractal_host_inspector(const char* json, int length, int model);
}

namespace {

// An event as the worker writes it into the module's memory: its kind and index, two words that
// are a press's point in user units (the bits of singles) or a new density's client area in
// device pixels, and that density, a double in the last two words.
struct Record {
    std::int32_t kind;
    std::int32_t index;
    std::int32_t first;
    std::int32_t second;
    double ratio;

    static float single(std::int32_t bits) {
        float value;
        static_assert(sizeof value == sizeof bits);
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    float x() const { return single(first); }
    float y() const { return single(second); }
};
using page::kRecordWords;
static_assert(sizeof(Record) == kRecordWords * sizeof(std::int32_t));

void handleEvents();
void endedRuns();
void present(int copy);
void publishPanel();
struct Session;
void publishScrub(Session& s);
void publishInspector(Session& s);
PlayerClock::time_point heardDue();

struct Session {
    Session(int width, int height, double ratio, int speedStep)
        : canvas(width, height, ratio), player(canvas),
          showing(player, canvas,
                  {fractal_host_sleep, handleEvents, present, endedRuns, heardDue, publishPanel}),
          statusHeard([this] { return player.now(); }),
          progressHeard([this] { return player.now(); }),
          inspectorHeard([this] { return player.now(); }) {
        FormLoad(state);
        player.setPicture(&canvas);
        player.setChanged(publishPanel);
        player.setSpeedStep(speedStep);
    }
    WindowState state;
    Random random;
    WebCanvas canvas;
    Player player;
    WebShowing showing;
    // What a screen reader hears of the status and progress lines, at most once a second each,
    // as in the window.
    Announcement statusHeard;
    Announcement progressHeard;
    // The inspector's views, what a screen reader has heard of them, and the call the tree's
    // keys stand on.
    InspectorState inspector;
    Announcement inspectorHeard;
    std::size_t inspectorSelected = InspectorState::kNone;
    std::string inspectorSent;
    // The pen, the revision of the call lit by pointing and the timeline as the page last
    // heard of them.
    PenMarker pen;
    std::uint64_t lit = 0;
    Player::ScrubPlace scrub;
    std::string scrubWhere;
    bool scrubTold = false;
    // The clicks whose runs go on, innermost last, each as the number of runs there were once
    // its run had begun: the page counts a click as handled only once its run has ended.
    std::vector<int> clicks;
};

std::unique_ptr<Session> session;

// A run on the box's canvas takes the pixel canvas's own steps, with the pump's quiet calls in
// registers, as in the desktop window.
static_assert(moire_detail::HasMirrorSteps<WebCanvas>);
static_assert(moire_detail::HasQuietSteps<MirrorSteps>);

void present(int copy) {
    WebCanvas& canvas = session->canvas;
    fractal_host_present(canvas.rgba(), canvas.width(), canvas.height(), copy);
}

// The player says when what its panel shows may have changed: at once after a change of mode,
// speed, pause or of what is shown, at most once a frame as a showing goes on. The page reads
// it at its next frame.
void publishPanel() {
    if (!session) {
        return;
    }
    Session& s = *session;
    const Player::Controls c = s.player.controls();
    const std::string status = s.player.statusText();
    const std::string progress = s.player.progressText();
    // A held change is told once its second is over, when the showing asks again (heardDue).
    s.statusHeard.update(status);
    s.progressHeard.update(progress);
    const std::string& heardStatus = s.statusHeard.told();
    const std::string& heardProgress = s.progressHeard.told();
    const int flags = (c.pause ? page::kCanPause : 0) | (c.paused ? page::kPaused : 0) |
                      (c.step ? page::kCanStep : 0) | (c.replay ? page::kCanReplay : 0);
    fractal_host_panel(status.data(), int(status.size()), progress.data(), int(progress.size()),
                       heardStatus.data(), int(heardStatus.size()), heardProgress.data(),
                       int(heardProgress.size()), flags, c.speedStep);
    // The pen follows as the panel does; the page hears of it only when it has moved.
    const PenMarker pen = s.player.pen();
    if (pen != s.pen) {
        s.pen = pen;
        fractal_host_pen(pen.shown ? 1 : 0, pen.x, pen.y, pen.dx, pen.dy);
    }
    // So does the call lit by pointing.
    if (s.player.pointedRevision() != s.lit) {
        s.lit = s.player.pointedRevision();
        const CallOverlay& overlay = s.player.pointedOverlay();
        const PixelRect& b = overlay.bounds;
        const bool lit = !overlay.empty();
        fractal_host_lit(overlay.lit.data(), lit ? b.x0 : 0, lit ? b.y0 : 0,
                         lit ? b.x1 - b.x0 + 1 : 0, lit ? b.y1 - b.y0 + 1 : 0, overlay.width,
                         overlay.height, kCallHighlightPixel);
    }
    publishScrub(s);
}

// A JSON string.
std::string json(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (std::uint8_t(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string json(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& text : texts) {
        out += (out.size() > 1 ? "," : "") + json(text);
    }
    return out + ']';
}

// A node or a call as the page counts them: -1 for none.
long long index(std::size_t node) {
    return node == InspectorState::kNone ? -1 : (long long)node;
}

// The inspector follows the player once a turn of the worker's loop and once a frame, not at
// every change as the panel does: a burst of presses handled in one turn builds and sends the
// model of the last figure only. Its model goes with each new drawing, then where it stands
// whenever that, the lit call or what a screen reader has heard has changed.
void publishInspector(Session& s) {
    const InspectorState& in = s.inspector;
    const InspectorState::Changes changes = s.inspector.follow(s.player);
    if (changes.drawing) {
        s.inspectorSelected = InspectorState::kNone;
        std::string model = "{\"run\":" + std::string(in.run() ? "true" : "false") + ",\"rows\":[";
        bool first = true;
        for (const CodeListing::Row& row : in.listing().rows()) {
            model += (first ? "[" : ",[") + std::to_string(row.line) + "," + json(row.text) + "]";
            first = false;
        }
        model += "],\"header\":" + json(in.header()) + ",\"total\":" + std::to_string(in.total()) +
                 ",\"nodes\":[";
        first = true;
        for (const InspectorState::Node& n : in.nodes()) {
            model += (first ? "" : ",") + std::to_string(n.from) + "," + std::to_string(n.width) +
                     "," + std::to_string(n.level) + "," + std::to_string(index(n.parent));
            first = false;
        }
        model += "]}";
        fractal_host_inspector(model.data(), int(model.size()), 1);
    }
    s.inspectorHeard.update(in.nowText());
    const std::string& heard = s.inspectorHeard.told();
    if (!changes.drawing && !changes.place && !changes.lit && s.inspectorSent == heard) {
        return;
    }
    s.inspectorSent = heard;
    std::string place = "{\"line\":" + std::to_string(in.line()) + ",\"stack\":[";
    bool first = true;
    for (const std::vector<std::string>& row : in.stack()) {
        place += (first ? "" : ",") + json(row);
        first = false;
    }
    place += "],\"current\":" + std::to_string(index(in.current())) +
             ",\"lit\":" + std::to_string(index(in.lit())) +
             ",\"selected\":" + std::to_string(index(s.inspectorSelected)) +
             ",\"now\":" + json(in.nowText()) + ",\"heard\":" + json(heard) + "}";
    fractal_host_inspector(place.data(), int(place.size()), 0);
}

// A call chosen in the inspector's tree: the box shows it from its first stroke, its
// sub-figure lit.
void chooseInInspector(Session& s, std::size_t node) {
    s.inspectorSelected = node;
    const std::size_t call = s.inspector.choose(s.player, node);
    if (call != InspectorState::kNone) {
        s.player.lightCall(call, s.canvas.width(), s.canvas.height());
    }
    s.showing.update();
}

// The timeline, when it has changed; its ticks only with a new drawing.
void publishScrub(Session& s) {
    const Player::ScrubPlace place = s.player.scrubPlace();
    const std::string where = s.player.scrubText();
    const Player::ScrubPlace& was = s.scrub;
    const bool newDrawing = !s.scrubTold || place.drawing != was.drawing ||
                            place.length != was.length || place.available != was.available;
    if (!newDrawing && place.position == was.position && place.scrubbed == was.scrubbed &&
        where == s.scrubWhere) {
        return;
    }
    s.scrubTold = true;
    s.scrub = place;
    s.scrubWhere = where;
    std::vector<double> ticks;
    if (newDrawing) {
        for (const std::size_t tick : s.player.scrubTicks()) {
            ticks.push_back(double(tick));
        }
    }
    fractal_host_scrub(place.available ? 1 : 0, place.run ? 1 : 0, place.scrubbed ? 1 : 0,
                       double(place.position), double(place.length), place.drawing, ticks.data(),
                       newDrawing ? int(ticks.size()) : -1, where.data(), int(where.size()));
}

PlayerClock::time_point heardDue() {
    if (!session) {
        return PlayerClock::time_point::max();
    }
    return std::min(
        {session->statusHeard.due(), session->progressHeard.due(), session->inspectorHeard.due()});
}

void resize(Session& s, int width, int height, double ratio) {
    try {
        s.canvas.resize(width, height, ratio);
    } catch (const std::bad_alloc&) {
        // The picture stays at its old density, which the page then scales to the screen.
        std::fprintf(stderr,
                     "fractal-figures: not enough memory for a picture of %d x %d pixels; the "
                     "drawing box keeps its density\n",
                     width, height);
    }
}

void handle(const Record& record) {
    Session& s = *session;
    switch (record.kind) {
    case page::kPress:
        // A press, a moire click and a copy first bring a showing to its end, so that they see
        // the picture they would have seen had they waited.
        s.player.press(s.state, s.random, record.x(), record.y());
        s.showing.update();
        break;
    case page::kStyle:
        if (record.index >= 0 && record.index < kStyleCount) {
            // As in the window, a new style first leaves a scrubbed moment.
            s.player.leaveScrub();
            OptStyleClick(s.state, record.index);
            s.player.stopPointing();
        }
        break;
    case page::kPoint:
        // Pointing never draws: the picture is not presented for it. Nothing waits for the
        // pointer's moves, which the page does not count among the events it posts.
        s.player.pointAt(record.first, record.second, s.canvas.width(), s.canvas.height());
        return;
    case page::kPointerLeft:
        s.player.stopPointing();
        return;
    case page::kInspect:
        if (record.index >= 0) {
            chooseInInspector(s, std::size_t(record.index));
        }
        break;
    case page::kInspectMove: {
        if (record.index < 0 || record.index > int(InspectorState::Move::Right)) {
            break;
        }
        const std::size_t from =
            record.first < 0 ? InspectorState::kNone : std::size_t(record.first);
        const std::size_t to = s.inspector.moved(from, InspectorState::Move(record.index));
        if (to != InspectorState::kNone) {
            chooseInInspector(s, to);
        }
        break;
    }
    case page::kMoire: {
        // As in the desktop window, a run that goes on after the click is presented at its
        // end, or by the throttle once a frame has passed; presenting the whole box at its
        // first give-way would only cost the run its time.
        const int before = s.state.moireRuns;
        s.player.moire(s.state, s.canvas);
        const bool goesOn = s.state.moireRuns > before;
        if (!goesOn || s.player.presentsByFrames()) {
            s.showing.update();
        }
        if (goesOn) {
            s.clicks.push_back(s.state.moireRuns);
            return;
        }
        break;
    }
    case page::kCopyRequest:
        // The copy is answered with the pixels as they are at this point of the event order.
        s.player.finish();
        s.showing.present(record.index);
        break;
    case page::kPlayer:
        s.showing.control(record.index, record.first);
        break;
    case page::kResize:
        // The picture made anew is scaled from the picture as it stands.
        s.player.leaveScrub();
        resize(s, record.first, record.second, record.ratio);
        s.showing.update();
        break;
    default:
        break;
    }
    fractal_host_handled(s.state.moireRuns);
}

void handleEvents() {
    if (!session || fractal_host_pump(session->state.moireRuns) == 0) {
        return;
    }
    std::int32_t words[kRecordWords];
    while (fractal_host_next_event(words)) {
        Record record;
        std::memcpy(&record, words, sizeof record);
        handle(record);
    }
    endedRuns();
}

// Runs nest as a stack, so the run of the innermost click still waiting has ended once fewer
// runs go on than there were when it began.
void endedRuns() {
    Session& s = *session;
    while (!s.clicks.empty() && s.state.moireRuns < s.clicks.back()) {
        s.clicks.pop_back();
        fractal_host_handled(s.state.moireRuns);
    }
}

// The engine runs new code at first in a quick form, and swaps in its optimised form only at a
// later call, specialised for the calls it saw: the first moire, one long call, would run in
// the quick form to its end, and the first press of each style would take several times its
// time. At start-up (some 60 ms), over a box of the window's size with the same binding of the
// player and the throttle as the box's but a host that does nothing, and a state and generator
// of their own: a press of every style and two runs, each stepped to its end through the same
// give-ways as the box's runs. Measured at a density of 2, the learner's first run then takes
// 51 ms instead of 66 (the later ones 41), and the first C figure 4 ms instead of 15.
void warmUp() {
    constexpr int kRuns = 2;
    WindowState state;
    FormLoad(state);
    Random random;
    WebCanvas canvas(box::kClientWidth, box::kClientHeight, 1.0);
    Player player(canvas);
    WebShowing showing(player, canvas,
                       {[](double) {}, [] {}, [](int) {}, [] {},
                        [] { return PlayerClock::time_point::max(); }, [] {}});
    for (int i = 0; i < kStyleCount; ++i) {
        OptStyleClick(state, i);
        player.press(state, random, Canvas::kUserWidth / 2, Canvas::kUserHeight / 2);
    }
    for (int i = 0; i < kRuns; ++i) {
        player.moire(state, canvas);
        while (player.running()) {
            player.stepRuns();
        }
    }
}

} // namespace

extern "C" {

// Shows the texts that the module puts together (the status and progress lines) in the named
// language, as the page's ?lang= names it, before fractal_start. Returns 0; 1, with the texts
// as written, for a language without a catalogue.
EMSCRIPTEN_KEEPALIVE int fractal_language(const char* name) {
    return UseLanguage(name) ? 0 : 1;
}

// Makes the box for a client area of width x height device pixels at the page's density,
// starting at the speed named by speed as the desktop's --speed reads it (a name or a place
// from 1), or at the normal speed when it is empty. Returns 0; 1 when there is not memory
// enough for the box; 2 when it started at the normal speed because speed names none.
EMSCRIPTEN_KEEPALIVE int fractal_start(int width, int height, double devicePixelRatio,
                                       const char* speed) {
    int step = *speed == '\0' ? kNormalSpeedStep : FindSpeedStep(speed);
    const bool known = step >= 0;
    if (!known) {
        step = kNormalSpeedStep;
    }
    try {
        warmUp();
        session = std::make_unique<Session>(width, height, devicePixelRatio, step);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    session->showing.present();
    publishPanel();
    return known ? 0 : 2;
}

// One turn of the worker's loop: handles the waiting events, steps the runs and makes a frame if
// they are due, then says when the next turn is due. Returns 1 while the page is to ask for
// its animation frames (fractal_frame), 0 when not.
EMSCRIPTEN_KEEPALIVE int fractal_idle() {
    if (!session) {
        return 0;
    }
    session->showing.idle();
    publishInspector(*session);
    return session->showing.wantsFrames() ? 1 : 0;
}

// The page's animation frame: presents what was drawn since the last present, if anything.
EMSCRIPTEN_KEEPALIVE void fractal_frame() {
    if (session) {
        session->showing.frame();
        publishInspector(*session);
    }
}
}
