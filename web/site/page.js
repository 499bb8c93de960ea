// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The page's side: the window's controls as HTML, their events posted to the program's worker
// as messages, and the pixels the worker presents and the learner's panel it describes shown
// once per animation frame. The page never waits for the worker.
"use strict";

(() => {
    const S = FractalShared;
    // ?lang=en shows the page in English, and nothing else chooses its language: every text
    // that the page and its script show as written is looked up in the English table, and the
    // worker words its lines in English too.
    const language = new URLSearchParams(location.search).get("lang") ?? "";
    const english = language === "en" ? S.kEnglish : null;

    function translated(text) {
        return english && Object.hasOwn(english, text) ? english[text] : text;
    }

    // One of the script's own messages, with value in the place of its %1 where one is given.
    function pageText(name, value) {
        const text = translated(S.kTexts[name]);
        return value === undefined ? text : text.replace("%1", () => value);
    }

    // The page's texts in English, before anything reads them: the title, the words of every
    // element and the attributes that hold texts.
    function translatePage() {
        document.documentElement.lang = "en";
        document.title = translated(document.title);
        const attributes = ["title", "aria-label", "aria-description", "aria-valuetext", "label",
                            "data-resume", "data-nothing"];
        for (const element of document.querySelectorAll("*")) {
            for (const name of attributes) {
                const value = element.getAttribute(name);
                if (value !== null) {
                    element.setAttribute(name, translated(value));
                }
            }
        }
        const speed = document.getElementById("Speed");
        speed.dataset.texts = speed.dataset.texts.split(" ").map(translated).join(" ");
        const words = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let node = words.nextNode(); node; node = words.nextNode()) {
            // A text whole, as the help's, or without the spaces that lay the page out; the
            // one-file page's scripts are no texts.
            const text = Object.hasOwn(english, node.nodeValue) ? node.nodeValue
                                                                  : node.nodeValue.trim();
            if (text && !["SCRIPT", "STYLE"].includes(node.parentElement.tagName)) {
                node.nodeValue = node.nodeValue.replace(text, () => translated(text));
            }
        }
    }

    if (english) {
        translatePage();
    }
    // The box's client area in CSS pixels, and the user units it shows.
    const { kClientWidth, kClientHeight, kUserWidth, kUserHeight } = S;
    // A press reported in CSS pixels comes back to its device pixel up to a rounding error.
    const kTolerance = 1e-6;

    const box = document.getElementById("box");
    // The pen's layer lies over the box and lets every press through to it.
    const penLayer = document.createElement("canvas");
    penLayer.id = "PenLayer";
    penLayer.hidden = true;
    penLayer.setAttribute("aria-hidden", "true");
    box.after(penLayer);
    // Under it, the layer that lights the call pointed at, in the box's own device pixels.
    const litLayer = document.createElement("canvas");
    litLayer.id = "LitLayer";
    litLayer.hidden = true;
    litLayer.setAttribute("aria-hidden", "true");
    box.after(litLayer);
    const form = document.getElementById("Form1");
    const picture = document.getElementById("Picture1");
    const frameOfStyles = document.getElementById("Frame1");
    const command = document.getElementById("Command1");
    const status = document.getElementById("status");
    const options = [...frameOfStyles.querySelectorAll('input[name="optStyle"]')];
    const panel = {
        status: document.getElementById("Status"),
        speed: document.getElementById("Speed"),
        pause: document.getElementById("Pause"),
        replay: document.getElementById("Replay"),
        stepStroke: document.getElementById("StepStroke"),
        stepUnit: document.getElementById("StepUnit"),
        progress: document.getElementById("Progress"),
        heardStatus: document.getElementById("HeardStatus"),
        heardProgress: document.getElementById("HeardProgress"),
        openLearner: document.getElementById("OpenLearnerWindow"),
    };
    // The learner's window, the panel under the window.
    const learner = {
        stepOut: document.getElementById("StepOut"),
        timeline: document.getElementById("Timeline"),
        ticks: document.getElementById("TimelineTicks"),
        where: document.getElementById("Where"),
    };
    // The inspector's views, in the learner's window.
    const inspector = {
        code: document.getElementById("InspectorCode"),
        stack: document.getElementById("InspectorStack"),
        tree: document.getElementById("InspectorTree"),
        now: document.getElementById("InspectorNow"),
        heard: document.getElementById("HeardInspector"),
        // The model of the drawing shown and where it stands, as the worker last told them.
        model: null,
        place: null,
        // The stack's row the arrow keys stand on.
        row: -1,
        // The tree's calls drawn for a model at a size.
        treeBase: null,
    };
    const speedTexts = panel.speed.dataset.texts.split(" ");
    const help = document.getElementById("Help");
    const learnerPanel = document.getElementById("LearnerPanel");
    const utf8 = new TextDecoder();
    // The option buttons in tab order, which the arrow keys follow, wrapping round.
    const styleTabOrder = frameOfStyles.dataset.tabOrder.split(" ").map(Number);

    // The worker, and the latest present, panel and counts it sent.
    let messages = null;
    let context = null;
    let shownSequence = -1;
    let shown = { sequence: 0, taken: 0, presented: 0, at: 0 };
    let posted = 0;
    // The events of the running task, posted together once its own code has run.
    const backlog = [];
    let flushQueued = false;
    let copies = 0;
    const copyWaiters = new Map();
    // The client area's size in device pixels and the density last told to the worker.
    let told = null;
    let lastPress = null;
    let panelSequence = 0;
    let penSequence = 0;
    let scrubSequence = 0;
    let litSequence = 0;
    let inspectorModelSequence = 0;
    let inspectorPlaceSequence = 0;
    // The device pixel of the box the pointer is over, told to the worker once a frame.
    let pointer = null;
    let panelShown = 0;
    // The timeline as the worker last told it.
    let scrub = null;
    // Whether the learner is dragging the timeline, whose thumb is then the learner's.
    let dragging = false;
    // Whether the program has stopped, or cannot run here.
    let stopped = false;
    // The window's zoom: 1, or less on a screen narrower than the window.
    let scale = 1;
    // Zooms come in steps of a 64th, which the browser's layout holds exactly.
    const kScaleSteps = 64;

    // Below the window's width the whole window is zoomed to fit the screen's width. A zoom,
    // unlike a transform, lays the window out anew, so that the box's canvas covers whole device
    // pixels at its new size and is drawn in them; the help and the controls under the window
    // keep their own size.
    function fitWindow() {
        const margin = parseFloat(getComputedStyle(document.body).marginLeft) || 0;
        const room = document.documentElement.clientWidth - 2 * margin;
        const width = parseFloat(getComputedStyle(form).getPropertyValue("--form-width"));
        const fit = Math.floor((room / width) * kScaleSteps) / kScaleSteps;
        const next = Math.max(1 / kScaleSteps, Math.min(1, fit));
        if (next !== scale) {
            scale = next;
            form.style.zoom = scale === 1 ? "" : String(scale);
        }
    }

    // A stopped page keeps saying that it stopped; what comes later only goes to the console.
    function fail(message) {
        if (stopped) {
            console.error(`fractal-figures: ${message}`);
            return;
        }
        status.textContent = message;
        status.hidden = false;
        console.error(`fractal-figures: ${message}`);
    }

    // Once the program has stopped, or cannot run in this browser, the page says so in one line
    // and takes no more input: no control invites a press that would draw nothing.
    function disableControls() {
        leavePresenting();
        stopped = true;
        for (const control of [...options, command, panel.speed, panel.pause, panel.replay,
                               panel.stepStroke, panel.stepUnit]) {
            control.disabled = true;
        }
        picture.setAttribute("aria-disabled", "true");
        picture.style.cursor = "not-allowed";
    }

    // The worker has ended or failed: what it was doing is lost, and only a new page brings the
    // program back.
    function stop(reason) {
        if (stopped) {
            return;
        }
        disableControls();
        const reload = document.createElement("a");
        reload.href = location.href;
        reload.textContent = pageText("reload");
        const [before, after] = pageText("stopped").split("%1");
        status.replaceChildren(before, reload, after ?? "");
        status.hidden = false;
        console.error(`fractal-figures: ${pageText("stoppedBecause", String(reason))}`);
    }

    // What the page needs of the browser, and the sentence that says what to do without it.
    function missing() {
        const needs = [["WebAssembly", typeof WebAssembly === "object"],
                       ["Web Worker", typeof Worker === "function"]];
        const lacking = needs.filter(([, present]) => !present).map(([name]) => name);
        if (lacking.length === 0) {
            return null;
        }
        return pageText("lacking", lacking.join(pageText("lackingAnd")));
    }

    function warn(message) {
        if (stopped) {
            console.warn(`fractal-figures: ${message}`);
            return;
        }
        status.textContent = message;
        status.hidden = false;
        console.warn(`fractal-figures: ${message}`);
    }

    // Queues an event: kind, index, two words (a point's singles, or whole numbers) and a
    // double. The events of one task reach the worker together, once the task's own code has
    // run: the worker sees them in the order they came, as the window's event loop would, and
    // never only the first of them because it woke up in between.
    function post(kind, index = 0, first = 0, second = 0, ratio = 0, whole = false) {
        backlog.push([kind, index, first, second, ratio, whole]);
        if (!flushQueued) {
            flushQueued = true;
            queueMicrotask(() => {
                flushQueued = false;
                flush();
            });
        }
    }

    // The pointer's moves are not counted among the events posted, taken and handled: nothing
    // waits for them, and they come at any time between the events that are.
    function counted(events) {
        return events.filter(([kind]) => kind !== S.kPoint && kind !== S.kPointerLeft).length;
    }

    function flush() {
        if (messages && backlog.length > 0) {
            posted += counted(backlog);
            messages.worker.postMessage({ events: backlog.splice(0) });
        }
    }

    // Shows the latest present and panel once an animation frame, and asks the worker for the
    // next frame's picture while it wants the page's frames.
    function show() {
        tellPointer();
        flush();
        showMessages();
        if (messages.framesWanted && !stopped) {
            messages.worker.postMessage({ frame: true });
        }
        requestAnimationFrame(show);
    }

    // The latest present and panel the worker sent, when the page has not shown them yet.
    function showMessages() {
        if (stopped) {
            return;
        }
        const present = messages.present;
        if (present && present.present !== shownSequence) {
            const { width, height } = present;
            if (box.width !== width || box.height !== height) {
                box.width = width;
                box.height = height;
            }
            // The pixels came in a buffer of their own, which the image takes over as it is and
            // which goes back to the worker once it is in the canvas.
            context.putImageData(new ImageData(new Uint8ClampedArray(present.pixels), width, height),
                                 0, 0);
            if (presenting.on) {
                showMagnified();
            }
            giveBack(present);
            shownSequence = present.present;
            shown = { sequence: shownSequence, taken: present.taken,
                      presented: present.time - performance.timeOrigin, at: performance.now() };
        }
        const pen = messages.pen;
        if (pen && pen.sequence !== penSequence) {
            penSequence = pen.sequence;
            showPen(pen);
        }
        const told = messages.scrub;
        if (told && told.sequence !== scrubSequence) {
            scrubSequence = told.sequence;
            showScrub(told);
        }
        const lit = messages.lit;
        if (lit && lit.sequence !== litSequence) {
            litSequence = lit.sequence;
            showLit(lit);
        }
        const model = messages.inspectorModel;
        if (model && model.sequence !== inspectorModelSequence) {
            inspectorModelSequence = model.sequence;
            showInspectorModel(model);
        }
        const place = messages.inspectorPlace;
        if (place && place.sequence !== inspectorPlaceSequence) {
            inspectorPlaceSequence = place.sequence;
            showInspectorPlace(place);
        }
        const described = messages.panel;
        if (described && described.sequence !== panelSequence) {
            panelSequence = described.sequence;
            describePanel(utf8.decode(described.status), utf8.decode(described.progress),
                          utf8.decode(described.heardStatus), utf8.decode(described.heardProgress),
                          described.flags, described.speed);
        }
    }

    // The pen of the figure being shown, an arrow over the box in a canvas of its own: the
    // box's pixels, which a copy takes, never hold it. The presentation view shows it too.
    function showPen(pen) {
        presenting.pen = pen;
        drawPen(penLayer, pen, 1);
        if (presenting.on) {
            drawPen(magnifiedPen, pen, presenting.factor);
        }
    }

    // Draws the pen on a layer over a picture, `scale` times its size over the box.
    function drawPen(layer, { shown, x, y, dx, dy }, scale) {
        layer.hidden = !shown;
        const ratio = devicePixelRatio;
        const width = Math.round(layer.clientWidth * ratio);
        const height = Math.round(layer.clientHeight * ratio);
        if (layer.width !== width || layer.height !== height) {
            layer.width = width;
            layer.height = height;
        }
        const context = layer.getContext("2d");
        context.clearRect(0, 0, width, height);
        layer.dataset.pen = shown ? `${x} ${y} ${dx} ${dy}` : "";
        if (!shown) {
            return;
        }
        // From user units (800 x 600 across the box) to the layer's pixels; the arrow's tip at
        // the pen, its length and width in CSS pixels as the window's.
        const tipX = (x / 800) * width;
        const tipY = (y / 600) * height;
        const length = 14 * ratio * scale;
        const half = 5 * ratio * scale;
        const backX = tipX - dx * length;
        const backY = tipY - dy * length;
        context.beginPath();
        context.moveTo(tipX, tipY);
        context.lineTo(backX - dy * half, backY + dx * half);
        context.lineTo(backX + dy * half, backY - dx * half);
        context.closePath();
        context.fillStyle = "rgba(32, 32, 32, 0.88)";
        context.fill();
        context.lineWidth = 2 * ratio * scale;
        context.strokeStyle = "#fff";
        context.stroke();
    }

    // The call pointed at, its pixels in the highlight colour over the box in a canvas of its
    // own, whose pixels are the box's: the box's pixels, which a copy takes, never hold them.
    function showLit({ left, top, width, height, boxWidth, boxHeight, colour, mask }) {
        litLayer.hidden = width === 0;
        if (litLayer.width !== boxWidth || litLayer.height !== boxHeight) {
            litLayer.width = boxWidth;
            litLayer.height = boxHeight;
        }
        const context = litLayer.getContext("2d");
        context.clearRect(0, 0, litLayer.width, litLayer.height);
        let count = 0;
        if (width > 0) {
            const lit = new Uint8Array(mask);
            const image = context.createImageData(width, height);
            const rgba = [(colour >>> 16) & 255, (colour >>> 8) & 255, colour & 255,
                          (colour >>> 24) & 255];
            for (let i = 0; i < lit.length; ++i) {
                if (lit[i]) {
                    image.data.set(rgba, 4 * i);
                    ++count;
                }
            }
            context.putImageData(image, left, top);
        }
        litLayer.dataset.lit = width === 0 ? "" : `${left} ${top} ${width} ${height} ${count}`;
    }

    // A move over the box is told to the worker at the next animation frame, the latest only;
    // leaving the box at once.
    function pointerMoved(event) {
        if (stopped || event.pointerType === "touch") {
            return;
        }
        const rect = box.getBoundingClientRect();
        const px = Math.floor((event.clientX - rect.left) * (box.width / rect.width) + kTolerance);
        const py = Math.floor((event.clientY - rect.top) * (box.height / rect.height) + kTolerance);
        pointer = [px, py];
    }

    function tellPointer() {
        if (pointer) {
            const [px, py] = pointer;
            pointer = null;
            if (px < 0 || py < 0 || px >= box.width || py >= box.height) {
                post(S.kPointerLeft);
            } else {
                post(S.kPoint, 0, px, py, 0, true);
            }
        }
    }

    function pointerLeft() {
        pointer = null;
        post(S.kPointerLeft);
    }

    function giveBack(present) {
        if (!stopped) {
            messages.worker.postMessage({ spare: present.pixels }, [present.pixels]);
        }
    }

    function setText(element, text) {
        if (element.textContent !== text) {
            element.textContent = text;
        }
    }

    // The live regions say what the program has told a screen reader of the lines, which it
    // tells at most once a second each, as the window's names.
    function describePanel(statusText, progressText, heardStatus, heardProgress, flags, speed) {
        ++panelShown;
        setText(panel.status, statusText);
        setText(panel.progress, progressText);
        setText(panel.heardStatus, heardStatus);
        setText(panel.heardProgress, heardProgress);
        if (Number(panel.speed.value) !== speed) {
            panel.speed.value = String(speed);
        }
        panel.speed.setAttribute("aria-valuetext", speedTexts[speed] ?? "");
        // A control is called what it shows.
        const pauseText = (flags & S.kPaused) !== 0 ? panel.pause.dataset.resume
                                                    : panel.pause.dataset.pauseText;
        setText(panel.pause, pauseText);
        if (panel.pause.getAttribute("aria-label") !== pauseText) {
            panel.pause.setAttribute("aria-label", pauseText);
        }
        panel.pause.disabled = (flags & S.kCanPause) === 0;
        panel.stepStroke.disabled = (flags & S.kCanStep) === 0;
        panel.stepUnit.disabled = (flags & S.kCanStep) === 0;
        panel.replay.disabled = (flags & S.kCanReplay) === 0;
        learner.stepOut.disabled = (flags & S.kCanStep) === 0;
    }

    // The timeline follows the drawing as it goes on, and a drag of its own, which the worker
    // then tells back; its ticks come with each new drawing.
    function showScrub(told) {
        scrub = told;
        const timeline = learner.timeline;
        timeline.disabled = !told.available;
        if (told.ticks) {
            timeline.max = String(told.length);
            learner.ticks.replaceChildren(...told.ticks.map((tick) => {
                const mark = document.createElement("span");
                mark.style.left = `calc(${told.length > 0 ? tick / told.length : 0} * (100% - 16px) + 8px)`;
                return mark;
            }));
        }
        if (!dragging && Number(timeline.value) !== told.position) {
            timeline.value = String(told.position);
        }
        setText(learner.where, told.available ? utf8.decode(told.where) : learner.where.dataset.nothing);
    }

    // The inspector's icicle: a row a depth, each call as wide as what it draws, in the
    // window's colours: the current call filled, the calls open round it paler, the call lit
    // in the box outlined and the one the keys stand on dashed.
    const kTreeRow = 14;
    const kTreeLeastRows = 3;
    const kTreeColours = { levels: ["#d8e4f0", "#c0d4e8"], edge: "#8090a0", current: "#f0a030",
                           open: "#f8d8a8", lit: "#2040ff", selected: "#101010" };

    function treeRect(node) {
        const m = inspector.model;
        const across = inspector.tree.width / Math.max(m.total, 1);
        const from = m.nodes[4 * node];
        const width = m.nodes[4 * node + 1];
        const level = m.nodes[4 * node + 2];
        const x0 = Math.floor(from * across);
        const x1 = Math.max(x0 + 1, Math.floor((from + width) * across));
        return [x0, (level - 1) * kTreeRow, x1 - x0, kTreeRow];
    }

    function nodeCount() {
        return inspector.model ? inspector.model.nodes.length / 4 : 0;
    }

    // The node drawn at a point of the icicle, as the window finds it: the last one whose
    // span holds it.
    function treeNodeAt(x, y) {
        const level = Math.floor(y / kTreeRow) + 1;
        let found = -1;
        for (let n = 0; n < nodeCount(); ++n) {
            if (inspector.model.nodes[4 * n + 2] === level && inspector.model.nodes[4 * n + 1] > 0) {
                const [x0, , w] = treeRect(n);
                if (x >= x0 && x < x0 + w) {
                    found = n;
                }
            }
        }
        return found;
    }

    function drawTree() {
        const canvas = inspector.tree;
        const m = inspector.model;
        let levels = 0;
        for (let n = 0; n < nodeCount(); ++n) {
            levels = Math.max(levels, m.nodes[4 * n + 2]);
        }
        const width = Math.max(1, Math.round(canvas.clientWidth || canvas.parentElement.clientWidth));
        const height = kTreeRow * Math.max(levels, kTreeLeastRows) + 1;
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        const g = canvas.getContext("2d");
        // Every call is drawn once a model and size, into a picture of its own that each moment
        // then copies before its marks: a C figure has some forty thousand calls.
        const base = inspector.treeBase;
        if (!base || base.model !== m || base.width !== width || base.height !== height) {
            const picture = new OffscreenCanvas(width, height);
            const b = picture.getContext("2d");
            b.fillStyle = "#fff";
            b.fillRect(0, 0, width, height);
            for (let n = 0; m && n < nodeCount(); ++n) {
                if (m.nodes[4 * n + 1] <= 0) {
                    continue;
                }
                const [x, y, w, h] = treeRect(n);
                b.fillStyle = kTreeColours.levels[m.nodes[4 * n + 2] % 2];
                b.fillRect(x, y, w, h);
                if (w > 2) {
                    b.strokeStyle = kTreeColours.edge;
                    b.lineWidth = 1;
                    b.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
                }
            }
            inspector.treeBase = { model: m, width, height, picture };
        }
        g.drawImage(inspector.treeBase.picture, 0, 0);
        if (!m) {
            return;
        }
        const place = inspector.place;
        if (!place) {
            return;
        }
        if (place.current >= 0 && place.current < nodeCount()) {
            g.fillStyle = kTreeColours.open;
            for (let n = m.nodes[4 * place.current + 3]; n >= 0; n = m.nodes[4 * n + 3]) {
                g.fillRect(...treeRect(n));
            }
            g.fillStyle = kTreeColours.current;
            g.fillRect(...treeRect(place.current));
        }
        if (place.lit >= 0 && place.lit < nodeCount()) {
            const [x, y, w, h] = treeRect(place.lit);
            g.strokeStyle = kTreeColours.lit;
            g.lineWidth = 2;
            g.strokeRect(x + 1, y + 1, w - 2, h - 2);
        }
        if (place.selected >= 0 && place.selected < nodeCount() &&
            document.activeElement === canvas) {
            const [x, y, w, h] = treeRect(place.selected);
            g.setLineDash([2, 2]);
            g.strokeStyle = kTreeColours.selected;
            g.lineWidth = 1;
            g.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
            g.setLineDash([]);
        }
    }

    // A new drawing's code, the stack's header and the tree.
    function showInspectorModel(model) {
        inspector.model = model;
        inspector.place = null;
        inspector.row = -1;
        inspector.code.replaceChildren(...model.rows.map(([line, text]) => {
            const item = document.createElement("li");
            item.dataset.line = String(line);
            const number = document.createElement("span");
            number.className = "line";
            number.textContent = line > 0 ? String(line) : "";
            const code = document.createElement("code");
            code.textContent = text;
            item.append(number, code);
            return item;
        }));
        const head = inspector.stack.tHead.rows[0];
        head.replaceChildren(...model.header.map((title) => {
            const cell = document.createElement("th");
            cell.textContent = title;
            return cell;
        }));
        inspector.stack.tBodies[0].replaceChildren();
        drawTree();
    }

    function markStackRow(row) {
        const rows = inspector.stack.tBodies[0].rows;
        inspector.row = row;
        for (let r = 0; r < rows.length; ++r) {
            rows[r].classList.toggle("selected", r === row);
            rows[r].setAttribute("aria-selected", r === row ? "true" : "false");
        }
    }

    // Where the drawing stands: the line lit and kept in view, the open calls, the current
    // and the lit call in the tree, and what a screen reader has heard.
    function showInspectorPlace(place) {
        inspector.place = place;
        const code = inspector.code;
        let current = null;
        for (const item of code.children) {
            const lit = place.line > 0 && Number(item.dataset.line) === place.line;
            item.classList.toggle("current", lit);
            if (lit) {
                item.setAttribute("aria-current", "true");
                current = item;
            } else {
                item.removeAttribute("aria-current");
            }
        }
        if (current) {
            const top = current.offsetTop - code.offsetTop;
            if (top < code.scrollTop || top + current.offsetHeight > code.scrollTop + code.clientHeight) {
                code.scrollTop = Math.max(0, top - code.clientHeight / 2);
            }
        }
        // The rows are kept and only their texts change, as the stack grows and shrinks by a
        // row at a time.
        const body = inspector.stack.tBodies[0];
        while (body.rows.length > place.stack.length) {
            body.deleteRow(-1);
        }
        while (body.rows.length < place.stack.length) {
            body.insertRow(-1);
        }
        place.stack.forEach((cells, r) => {
            const row = body.rows[r];
            row.classList.toggle("innermost", r === place.stack.length - 1);
            while (row.cells.length > cells.length) {
                row.deleteCell(-1);
            }
            while (row.cells.length < cells.length) {
                row.insertCell(-1);
            }
            cells.forEach((text, c) => setText(row.cells[c], text));
        });
        markStackRow(place.stack.length - 1);
        setText(inspector.now, place.now);
        setText(inspector.heard, place.heard);
        drawTree();
    }

    // The worker answers a copy with the picture as it was at the copy's place among the
    // events, which goes to the clipboard as a PNG.
    function answerCopy({ copy, width, height, pixels }) {
        const resolve = copyWaiters.get(copy);
        if (!resolve) {
            return;
        }
        copyWaiters.delete(copy);
        const scratch = new OffscreenCanvas(width, height);
        scratch.getContext("2d").putImageData(
            new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
        scratch.convertToBlob({ type: "image/png" }).then(resolve);
    }

    function copyPicture() {
        const id = ++copies;
        const png = new Promise((resolve) => copyWaiters.set(id, resolve));
        post(S.kCopyRequest, id);
        if (!navigator.clipboard || typeof ClipboardItem === "undefined") {
            fail(pageText("noClipboard"));
            return;
        }
        navigator.clipboard
            .write([new ClipboardItem({ "image/png": png })])
            .catch((error) => fail(pageText("copyFailed", error.message)));
    }

    function press(event) {
        pressOn(event, box, picture);
    }

    // A press on a canvas that shows the box's pixels, the box itself or its magnified copy,
    // which holds as many pixels: the point in its pixels is the box's point.
    function pressOn(event, canvas, holder) {
        // Any button draws, and so does a touch; the browser's own use of them is not wanted.
        event.preventDefault();
        if (stopped) {
            return;
        }
        holder.focus({ preventScroll: true });
        const rect = canvas.getBoundingClientRect();
        const ratioX = canvas.width / rect.width;
        const ratioY = canvas.height / rect.height;
        const atX = (event.clientX - rect.left) * ratioX;
        const atY = (event.clientY - rect.top) * ratioY;
        const px = Math.floor(atX + kTolerance);
        const py = Math.floor(atY + kTolerance);
        if (px < 0 || py < 0 || px >= canvas.width || py >= canvas.height) {
            return;
        }
        // A move not yet told came before the press: the pointer now rests where it pressed.
        pointer = null;
        lastPress = [Math.fround((Math.max(atX, 0) * kUserWidth) / canvas.width),
                     Math.fround((Math.max(atY, 0) * kUserHeight) / canvas.height)];
        post(S.kPress, 0, ...lastPress);
    }

    // The presentation view, for projectors: the box's picture alone, magnified by the largest
    // whole factor k that fits beside the learner's panel, which moves into the view at twice
    // its size. The view fills the screen where the browser allows it (its Esc leaves it),
    // else covers the page's viewport. The picture is a copy of the box's canvas, of as many
    // pixels, laid out at k times its size in device pixels and drawn pixelated, so that each
    // of its pixels is a k x k block of device pixels.
    const kPresentZoom = 2;
    // Room round the panel, in CSS pixels.
    const kPresentGap = 24;
    const presenting = { on: false, fullscreen: false, factor: 1, home: null, pen: null };
    const stage = document.createElement("div");
    stage.id = "Presenting";
    stage.hidden = true;
    stage.tabIndex = -1;
    stage.setAttribute("role", "dialog");
    stage.setAttribute("aria-label", document.querySelector('[data-touch="present"]')?.textContent ?? "");
    const magnified = document.createElement("canvas");
    magnified.id = "PresentBox";
    magnified.setAttribute("role", "img");
    magnified.setAttribute("aria-label", picture.getAttribute("aria-label"));
    const magnifiedPen = document.createElement("canvas");
    magnifiedPen.id = "PresentPen";
    magnifiedPen.hidden = true;
    magnifiedPen.setAttribute("aria-hidden", "true");
    // The box's hint, magnified with its picture; presses pass through it to the picture.
    const hint = document.getElementById("Label1");
    const magnifiedHint = document.createElement("span");
    magnifiedHint.id = "PresentHint";
    magnifiedHint.textContent = hint.textContent;
    const stagePanel = document.createElement("div");
    stagePanel.id = "PresentPanel";
    const back = document.createElement("button");
    back.id = "PresentBack";
    back.type = "button";
    back.textContent = translated(S.kPresentBackText);
    stagePanel.append(back);
    stage.append(magnified, magnifiedHint, magnifiedPen, stagePanel);
    document.body.append(stage);

    // As the window's view chooses it: the largest whole factor, at least 1, by which a
    // picture of width x height device pixels fits on a screen of screenWidth x screenHeight
    // device pixels beside a panel that takes panelRoom of its width.
    function presentFactor(screenWidth, screenHeight, width, height, panelRoom) {
        if (width <= 0 || height <= 0) {
            return 1;
        }
        const room = screenWidth - Math.max(panelRoom, 0);
        return Math.max(1, Math.min(Math.floor(room / width), Math.floor(screenHeight / height)));
    }

    function layOutPresenting() {
        if (!presenting.on) {
            return;
        }
        const ratio = devicePixelRatio;
        const width = Math.round(stage.clientWidth * ratio);
        const height = Math.round(stage.clientHeight * ratio);
        const panelWidth = stagePanel.getBoundingClientRect().width;
        const panelRoom = Math.ceil((panelWidth + 2 * kPresentGap) * ratio);
        // On a screen too narrow for the panel beside the picture, a phone's, the panel goes
        // under the picture, which then has the whole width, and the view scrolls.
        const besideFactor = presentFactor(width, height, box.width, box.height, panelRoom);
        const beside = besideFactor * box.width + panelRoom <= width;
        const k = beside ? besideFactor : presentFactor(width, height, box.width, box.height, 0);
        presenting.factor = k;
        const left = Math.max(0, Math.floor((width - k * box.width - (beside ? panelRoom : 0)) / 2));
        const top = beside ? Math.max(0, Math.floor((height - k * box.height) / 2)) : 0;
        for (const layer of [magnified, magnifiedPen]) {
            layer.style.left = `${left / ratio}px`;
            layer.style.top = `${top / ratio}px`;
            layer.style.width = `${(k * box.width) / ratio}px`;
            layer.style.height = `${(k * box.height) / ratio}px`;
        }
        stagePanel.style.left = `${beside ? (left + k * box.width) / ratio + kPresentGap
                                          : kPresentGap}px`;
        stagePanel.style.top = `${beside ? top / ratio
                                         : (top + k * box.height) / ratio + kPresentGap}px`;
        // The hint where the box shows it, as many times as large as the picture: the box's
        // client area is kClientWidth CSS pixels wide, whatever the window is zoomed to.
        const grow = (k * box.width) / ratio / kClientWidth;
        const boxRect = box.getBoundingClientRect();
        const hintRect = hint.getBoundingClientRect();
        const toBox = kClientWidth / boxRect.width;
        magnifiedHint.hidden = hint.hidden;
        magnifiedHint.style.left = `${left / ratio + (hintRect.left - boxRect.left) * toBox * grow}px`;
        magnifiedHint.style.top = `${top / ratio + (hintRect.top - boxRect.top) * toBox * grow}px`;
        magnifiedHint.style.height = `${hintRect.height * toBox * grow}px`;
        magnifiedHint.style.lineHeight = magnifiedHint.style.height;
        magnifiedHint.style.fontSize = `${parseFloat(getComputedStyle(hint).fontSize) * grow}px`;
        showMagnified();
        if (presenting.pen) {
            drawPen(magnifiedPen, presenting.pen, k);
        }
    }

    // The magnified copy takes the box's pixels as they are shown.
    function showMagnified() {
        if (magnified.width !== box.width || magnified.height !== box.height) {
            magnified.width = box.width;
            magnified.height = box.height;
            layOutPresenting();
            return;
        }
        magnified.getContext("2d", { alpha: false }).drawImage(box, 0, 0);
    }

    function enterPresenting() {
        if (presenting.on || stopped) {
            return;
        }
        presenting.on = true;
        presenting.home = [learnerPanel.parentNode, learnerPanel.nextSibling];
        stagePanel.prepend(learnerPanel);
        stage.hidden = false;
        layOutPresenting();
        stage.focus({ preventScroll: true });
        // Without the Fullscreen API (an iPhone's Safari), or where the browser refuses it,
        // the view covers the page's viewport.
        stage.requestFullscreen?.()
            .then(() => {
                // A view left while the browser went full screen leaves full screen too.
                if (!presenting.on) {
                    document.exitFullscreen().catch(() => {});
                    return;
                }
                presenting.fullscreen = true;
                layOutPresenting();
            })
            .catch(() => {});
    }

    function leavePresenting() {
        if (!presenting.on) {
            return;
        }
        presenting.on = false;
        presenting.fullscreen = false;
        const [parent, next] = presenting.home;
        parent.insertBefore(learnerPanel, next);
        stage.hidden = true;
        if (document.fullscreenElement === stage) {
            document.exitFullscreen().catch(() => {});
        }
        picture.focus({ preventScroll: true });
    }

    function bindPresenting() {
        magnified.addEventListener("pointerdown", (event) => pressOn(event, magnified, stage));
        magnified.addEventListener("contextmenu", (event) => event.preventDefault());
        back.addEventListener("click", leavePresenting);
        // The browser's own Esc leaves full screen; the view then goes with it.
        document.addEventListener("fullscreenchange", () => {
            if (presenting.fullscreen && document.fullscreenElement !== stage) {
                leavePresenting();
            }
        });
        document.addEventListener("keydown", (event) => {
            if (event.key === "Escape" && presenting.on) {
                event.preventDefault();
                leavePresenting();
            }
        });
        addEventListener("resize", layOutPresenting);
    }

    function stepStyle(from, step) {
        const place = styleTabOrder.indexOf(from);
        const next = options[styleTabOrder[(place + step + styleTabOrder.length) %
                                           styleTabOrder.length]];
        next.focus();
        next.click();
    }

    // A key as the controls' table writes it ("P", "Shift+S", "+", "Ctrl+I", "F1"), as a test of
    // a keydown event. Ctrl is also the Mac's Command key. A character other than a letter is
    // the character typed, whatever Shift it took.
    function keyTest(text) {
        const parts = text.length > 1 ? text.split("+") : [text];
        const key = parts.pop();
        const ctrl = parts.includes("Ctrl");
        const shift = parts.includes("Shift");
        const alt = parts.includes("Alt");
        return (event) => {
            if ((event.ctrlKey || event.metaKey) !== ctrl || event.altKey !== alt) {
                return false;
            }
            if (key.length === 1 && !/[A-Za-z]/.test(key)) {
                return event.key === key;
            }
            return event.shiftKey === shift && event.key.toUpperCase() === key.toUpperCase();
        };
    }

    function showHelp() {
        // Not modal: the page goes on answering, and a run goes on, while the help is open.
        // Its top stays in sight: the close button, which showing it focuses, is at its foot,
        // below the screen's edge where the help is taller than the screen.
        const [left, top] = [scrollX, scrollY];
        if (!help.open) {
            help.show();
        }
        help.querySelector("button").focus({ preventScroll: true });
        help.scrollTop = 0;
        scrollTo(left, top);
    }

    // What each of the learner's controls and keys does.
    const actions = {
        pause: () => post(S.kPlayer, S.kPause),
        stepStroke: () => post(S.kPlayer, S.kStepStroke),
        stepUnit: () => post(S.kPlayer, S.kStepUnit),
        stepOut: () => post(S.kPlayer, S.kStepOut),
        replay: () => post(S.kPlayer, S.kReplay),
        slower: () => post(S.kPlayer, S.kSlower),
        faster: () => post(S.kPlayer, S.kFaster),
        instant: () => post(S.kPlayer, S.kToggleMode),
        copy: copyPicture,
        help: showHelp,
        learner: () => {
            learner.timeline.scrollIntoView({ block: "nearest" });
            learner.timeline.focus();
        },
        present: () => (presenting.on ? leavePresenting() : enterPresenting()),
    };

    // The controls under the window do what the keys do.
    function bindTouch() {
        for (const button of document.querySelectorAll("[data-touch]")) {
            button.addEventListener("click", () => {
                if (!stopped) {
                    actions[button.dataset.touch]();
                }
            });
        }
    }

    function bindLearner() {
        panel.pause.dataset.pauseText = panel.pause.textContent;
        for (const name of ["pause", "stepStroke", "stepUnit", "replay"]) {
            panel[name].addEventListener("click", actions[name]);
        }
        panel.speed.addEventListener("input", () =>
            post(S.kPlayer, S.kSpeed, Number(panel.speed.value), 0, 0, true));
        panel.openLearner.addEventListener("click", actions.learner);
        learner.stepOut.addEventListener("click", actions.stepOut);
        // Every keydown of an arrow is a step of its own, however many come in one task.
        learner.timeline.addEventListener("keydown", (event) => {
            if ((event.key === "ArrowLeft" || event.key === "ArrowRight") && !event.altKey &&
                !event.ctrlKey && !event.metaKey) {
                event.preventDefault();
                event.stopPropagation();
                if (!stopped) {
                    post(S.kPlayer, event.shiftKey ? S.kScrubCall : S.kScrubStroke,
                         event.key === "ArrowRight" ? 1 : 0, 0, 0, true);
                }
            }
        });
        inspector.tree.addEventListener("click", (event) => {
            const rect = inspector.tree.getBoundingClientRect();
            const x = (event.clientX - rect.left) * inspector.tree.width / rect.width;
            const y = (event.clientY - rect.top) * inspector.tree.height / rect.height;
            const node = treeNodeAt(x, y);
            if (!stopped && node >= 0) {
                post(S.kInspect, node, 0, 0, 0, true);
            }
        });
        const treeMoves = { ArrowUp: 0, ArrowDown: 1, ArrowLeft: 2, ArrowRight: 3 };
        inspector.tree.addEventListener("keydown", (event) => {
            if (!(event.key in treeMoves)) {
                return;
            }
            event.preventDefault();
            event.stopPropagation();
            const place = inspector.place;
            const from = place ? (place.selected >= 0 ? place.selected : place.current) : -1;
            if (!stopped && inspector.model) {
                post(S.kInspectMove, treeMoves[event.key], from, 0, 0, true);
            }
        });
        for (const focus of ["focus", "blur"]) {
            inspector.tree.addEventListener(focus, drawTree);
        }
        inspector.stack.addEventListener("keydown", (event) => {
            const rows = inspector.stack.tBodies[0].rows.length;
            const to = { ArrowUp: inspector.row - 1, ArrowDown: inspector.row + 1, Home: 0,
                         End: rows - 1 }[event.key];
            if (to === undefined) {
                return;
            }
            event.preventDefault();
            event.stopPropagation();
            markStackRow(Math.max(0, Math.min(rows - 1, to)));
        });
        learner.timeline.addEventListener("input", () => {
            if (!stopped) {
                post(S.kPlayer, S.kScrubTo, Number(learner.timeline.value), 0, 0, true);
            }
        });
        learner.timeline.addEventListener("pointerdown", () => { dragging = true; });
        for (const end of ["pointerup", "pointercancel", "change"]) {
            learner.timeline.addEventListener(end, () => { dragging = false; });
        }
        const keys = [];
        for (const element of document.querySelectorAll("[data-control][data-keys]")) {
            for (const text of element.dataset.keys.split(" ").filter(Boolean)) {
                keys.push([keyTest(text), actions[element.dataset.control]]);
            }
        }
        document.addEventListener("keydown", (event) => {
            const found = keys.find(([test]) => test(event));
            if (found && !stopped) {
                event.preventDefault();
                found[1]();
            }
        });
    }

    function bindControls() {
        picture.addEventListener("pointerdown", press);
        picture.addEventListener("pointermove", pointerMoved);
        picture.addEventListener("pointerleave", pointerLeft);
        picture.addEventListener("contextmenu", (event) => event.preventDefault());
        options.forEach((option, index) => {
            option.addEventListener("click", () => post(S.kStyle, index));
            option.addEventListener("keydown", (event) => {
                const step = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 }[event.key];
                if (step && !event.altKey && !event.ctrlKey && !event.metaKey) {
                    event.preventDefault();
                    stepStyle(index, step);
                }
            });
        });
        command.addEventListener("click", () => post(S.kMoire));
        bindLearner();
        bindTouch();
        bindPresenting();
    }

    // The density that the canvas's device pixels were laid out at. Each edge of the box is
    // rounded to a device pixel, so a box laid out at a density r is less than a pixel from
    // its CSS size times r, which bounds r for a canvas of that size. The screen's density is
    // the one when it lies inside those bounds; a density that is only emulated leaves the
    // canvas as the real screen lays it out, and the real one is taken as the simplest
    // fraction inside them (1, 3/2, 5/4, ...), as screens' densities are.
    // A zoomed window's density is the screen's times the zoom.
    function canvasRatio([width, height]) {
        const lowest = Math.max((width - 1) / kClientWidth, (height - 1) / kClientHeight);
        const highest = Math.min((width + 1) / kClientWidth, (height + 1) / kClientHeight);
        const zoomed = devicePixelRatio * scale;
        if (zoomed > lowest && zoomed < highest) {
            return zoomed;
        }
        // A canvas of no pixels, or of a width and height that no one density gives, which no
        // browser lays out, has no density of its own.
        if (width < 1 || height < 1 || !(lowest < highest)) {
            return zoomed;
        }
        for (let denominator = 1; ; ++denominator) {
            const numerator = Math.max(1, Math.floor(lowest * denominator) + 1);
            if (numerator / denominator < highest) {
                return numerator / denominator;
            }
        }
    }

    // Watches the canvas's size in device pixels, exactly as the screen lays it out, and the
    // density it was laid out at: zooming the page or moving it to another screen changes
    // both. Resolves with the first size and density.
    function watchDeviceSize() {
        return new Promise((resolve) => {
            let size = null;
            const check = () => {
                const now = [...size, canvasRatio(size)];
                if (!told) {
                    told = now;
                    resolve(now);
                } else if (now.some((value, i) => value !== told[i])) {
                    told = now;
                    post(S.kResize, 0, now[0], now[1], now[2], true);
                }
            };
            new ResizeObserver((entries) => {
                const device = entries[0].devicePixelContentBoxSize?.[0];
                size = device ? [device.inlineSize, device.blockSize]
                              : [Math.round(kClientWidth * devicePixelRatio * scale),
                                 Math.round(kClientHeight * devicePixelRatio * scale)];
                check();
            }).observe(box, { box: "device-pixel-content-box" });
            // A new density that leaves the size as it was reaches no resize observer; the
            // check waits two frames, for the observer to have seen a new size first.
            const watchRatio = () => {
                matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener("change", () => {
                    requestAnimationFrame(() => requestAnimationFrame(() => {
                        if (size) {
                            check();
                        }
                    }));
                    watchRatio();
                }, { once: true });
            };
            watchRatio();
        });
    }

    // The worker holds a lock of the page's own for as long as it lives: once the lock is the
    // page's, the worker has ended, however it ended. Without locks (a page not served from a
    // secure origin) only the worker's errors say that it stopped.
    function watchWorker(lock) {
        navigator.locks?.request(lock, () => stop("the worker has ended"));
    }

    async function start() {
        fitWindow();
        addEventListener("resize", fitWindow);
        bindControls();
        const lacking = missing();
        if (lacking) {
            disableControls();
            status.textContent = lacking;
            status.hidden = false;
            console.error(`fractal-figures: ${lacking}`);
            return;
        }
        const [width, height, ratio] = await watchDeviceSize();
        box.width = width;
        box.height = height;
        context = box.getContext("2d", { alpha: false });
        // An opaque canvas starts black: the box is white, as the window's, until the
        // program's first picture comes.
        context.fillStyle = "#fff";
        context.fillRect(0, 0, width, height);
        const worker = (globalThis.FractalInline?.makeWorker ?? (() => new Worker("worker.js")))();
        // The tests end the worker through this to see the page stop.
        self.__fractalWorker = worker;
        messages = { worker, present: null, panel: null, panels: 0, pen: null, pens: 0, lit: null, lits: 0,
                     scrub: null, scrubs: 0,
                     inspectorModel: null, inspectorModels: 0, inspectorPlace: null,
                     inspectorPlaces: 0,
                     framesWanted: false,
                     counts: { runs: 0, deepest: 0, handled: 0, handledInRuns: 0 },
                     waiters: [] };
        worker.onerror = (event) => stop(event.message || "the worker failed to load");
        worker.onmessageerror = () => stop("a message from the worker could not be read");
        worker.onmessage = (event) => {
            if (event.data.present) {
                // A present never shown, passed over for this one, gives its buffer back.
                if (messages.present && messages.present.present !== shownSequence) {
                    giveBack(messages.present);
                }
                messages.present = event.data;
            } else if ("framesWanted" in event.data) {
                messages.framesWanted = event.data.framesWanted;
            } else if (event.data.panel) {
                messages.panel = { ...event.data.panel, sequence: ++messages.panels };
            } else if (event.data.pen) {
                messages.pen = { ...event.data.pen, sequence: ++messages.pens };
            } else if (event.data.scrub) {
                // The ticks of a message not yet shown carry over to the one that replaces it.
                const unshown = messages.scrub && messages.scrub.sequence !== scrubSequence;
                const ticks = event.data.scrub.ticks ?? (unshown ? messages.scrub.ticks : null);
                messages.scrub = { ...event.data.scrub, ticks, sequence: ++messages.scrubs };
            } else if (event.data.lit) {
                messages.lit = { ...event.data.lit, sequence: ++messages.lits };
            } else if (event.data.inspector) {
                // A model is never passed over: the place after it is its own.
                const told = JSON.parse(event.data.inspector.json);
                if (event.data.inspector.model) {
                    messages.inspectorModel = { ...told, sequence: ++messages.inspectorModels };
                } else {
                    messages.inspectorPlace = { ...told, sequence: ++messages.inspectorPlaces };
                }
            } else if (event.data.counts) {
                messages.counts = event.data.counts;
                for (const waiter of messages.waiters.splice(0)) {
                    waiter();
                }
            } else if (event.data.failed) {
                stop(event.data.failed);
            } else if (event.data.alive) {
                watchWorker(event.data.alive);
            } else if (event.data.error) {
                fail(event.data.error);
            } else if (event.data.copy) {
                answerCopy(event.data);
            } else if (event.data.ready) {
                if (event.data.unknownSpeed) {
                    warn(pageText("unknownSpeed", speed));
                }
                if (language !== "" && !english) {
                    warn(pageText("unknownLanguage", language));
                }
                document.documentElement.dataset.ready = "true";
                performance.mark("fractal-ready");
                requestAnimationFrame(show);
            }
        };
        // As the desktop program's --speed and --instant, ?speed=slow (or a place from 1) and
        // ?instant choose the starting speed.
        const query = new URLSearchParams(location.search);
        const speed = query.get("speed") ?? (query.has("instant") ? "instant" : "");
        const lock = `fractal-figures-worker-${crypto.randomUUID?.() ?? Math.random()}`;
        worker.postMessage({ width, height, ratio, speed, language, lock });
        flush();
    }

    // Resolves as soon as count events have been handled to their end.
    async function whenHandled(count) {
        while (messages.counts.handled - count < 0) {
            await new Promise((resolve) => messages.waiters.push(resolve));
        }
    }

    // One of the worker's counts, as its latest message told it.
    function workerCount(name) {
        return messages ? messages.counts[name] : 0;
    }

    // What the tests and the bench read: how many events were posted and handled to their end,
    // how many moire runs are going on, the most that went on at once and how many events were
    // handled to their end inside a run, the latest frame shown (its present, the events taken
    // by then, when the worker presented it and when it was shown) and the last press posted,
    // in user units.
    self.fractalPage = Object.freeze({
        posted: () => posted + counted(backlog),
        handled: () => workerCount("handled"),
        whenHandled,
        runs: () => workerCount("runs"),
        deepestRuns: () => workerCount("deepest"),
        handledInRuns: () => workerCount("handledInRuns"),
        presents: () => messages?.present?.present ?? 0,
        shown: () => shown,
        lastPress: () => lastPress,
        panelsShown: () => panelShown,
        scrub: () => scrub,
        // Where the inspector stands as the page last showed it: its line, stack and calls.
        inspector: () => inspector.place,
        inspectorModels: () => messages?.inspectorModels ?? 0,
        scale: () => scale,
        ratio: () => told?.[2] ?? 0,
        presenting: () => (presenting.on ? presenting.factor : 0),
    });

    // A page that cannot start its worker (one opened from a file, where the browser refuses
    // it) stops as one whose worker failed.
    start().catch((error) => stop(String(error?.message ?? error)));
})();
