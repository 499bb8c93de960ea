// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The presentation view under the offscreen platform: how it opens and returns, the magnified
// picture, presses on it, its pen and panel, and what comes during a run or after a close.
#include "core/boxgeometry.h"
#include "core/canvas.h"
#include "player/controls.h"
#include "player/strokefinder.h"
#include "support/devicepress.h"
#include "support/pixelcount.h"
#include "support/runsdriver.h"
#include "window/form1.h"
#include "window/learnerpanel.h"
#include "window/penoverlay.h"
#include "window/picturebox.h"
#include "window/presentationpanel.h"
#include "window/presentationview.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr int kLeaf = 1;

// The view's own painting, without its children (the panel, the hint and the pen), as its
// screen shows it, in device pixels.
QImage viewPicture(QWidget& view, const QRegion& region = {}) {
    const double ratio = view.devicePixelRatioF();
    QImage picture((QSizeF(view.size()) * ratio).toSize(), QImage::Format_RGB32);
    picture.fill(0xFFFF00FF);
    picture.setDevicePixelRatio(ratio);
    view.render(&picture, QPoint(), region, QWidget::DrawWindowBackground);
    return picture;
}

// How many device pixels of `rect` in the view's picture differ from the box's picture pixel
// they magnify.
int wrongBlockPixels(const QImage& shown, const QImage& picture, QPoint origin, int k,
                     const QRect& rect) {
    int wrong = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb want = picture.pixel((x - origin.x()) / k, (y - origin.y()) / k);
            wrong += (shown.pixel(x, y) | 0xFF000000) != (want | 0xFF000000);
        }
    }
    return wrong;
}

// A press and release of the left button at a point of a widget, in logical units, sent as the
// window system sends a real pointer's.
void pressAt(QWidget* widget, QPointF at) {
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapTo(widget->window(), at),
                     widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapTo(widget->window(), at),
                   widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

// The press in user units that a device pixel of a canvas of that size stands for.
QPointF userUnitsOf(QPoint pixel, QSize size) {
    return QPointF(float(pixel.x() * double(Canvas::kUserWidth) / size.width()),
                   float(pixel.y() * double(Canvas::kUserHeight) / size.height()));
}

// The scale factor that the parent test of presses at other densities gives its child process.
constexpr char kScaleVariable[] = "FRACTAL_TEST_PRESENTATION_SCALE";

} // namespace

class TestPresentation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensFullScreenAndReturns_data();
    void opensFullScreenAndReturns();
    void pictureMagnifiedByWholeBlocks_data();
    void pictureMagnifiedByWholeBlocks();
    void partsRepaintAsWholeBlocks_data();
    void partsRepaintAsWholeBlocks();
    void repaintsWhatTheBoxRepaints();
    void pressDrawsAsInTheBox_data();
    void pressDrawsAsInTheBox();
    void pressesAtOtherDensities_data();
    void pressesAtOtherDensities();
    void pressesAtThisDensity();
    void penAndPanelFollowThePlayer();
    void pointingLightsTheCallMagnified();
    void runGoesOnWhilePresenting();
    void newDensityLaysOutAgain();
    void inputAfterClose();

private:
    // The window, shown, with the leaf chosen, and its view at a size of the test's choice.
    std::unique_ptr<Form1> form_;
    PresentationView* presentAt(QSize size);
};

void TestPresentation::init() {
    form_ = std::make_unique<Form1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->optStyle(kLeaf)->click();
}

void TestPresentation::cleanup() {
    form_.reset();
}

PresentationView* TestPresentation::presentAt(QSize size) {
    form_->setPresenting(true);
    PresentationView* view = form_->presentation();
    if (view == nullptr || !QTest::qWaitForWindowExposed(view)) {
        return nullptr;
    }
    // The offscreen screen is small; a projector's size is the view's own.
    view->showNormal();
    view->setGeometry(QRect(QPoint(0, 0), size));
    return view;
}

void TestPresentation::opensFullScreenAndReturns_data() {
    QTest::addColumn<QString>("leave");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("F11 again") << "F11";
    QTest::newRow("F") << "F";
    QTest::newRow("the panel's back button") << "button";
    QTest::newRow("a close of the view") << "close";
}

// The view is a full-screen window of its own on the window's screen; the window keeps its
// fixed size, place and flags, and is there again, as it was, once the view is left.
void TestPresentation::opensFullScreenAndReturns() {
    QFETCH(QString, leave);
    const QRect geometry = form_->geometry();
    const Qt::WindowFlags flags = form_->windowFlags();
    QTest::keyClick(form_.get(), Qt::Key_F11);
    PresentationView* view = form_->presentation();
    QVERIFY(view);
    QVERIFY(form_->presenting());
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QVERIFY(view->isWindow());
    QVERIFY(view->windowState() & Qt::WindowFullScreen);
    QCOMPARE(view->geometry(), form_->screen()->geometry());
    QCOMPARE(form_->geometry(), geometry);
    QCOMPARE(form_->windowFlags(), flags);
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    QVERIFY(form_->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(view));

    if (leave == "button") {
        view->panel()->button(Control::Present)->click();
    } else if (leave == "close") {
        QVERIFY(!view->close());
    } else {
        QTest::keyClick(view, QKeySequence(leave)[0].key());
    }
    QVERIFY(!form_->presenting());
    QVERIFY(!view->isVisible());
    QVERIFY(form_->isVisible());
    QCOMPARE(form_->geometry(), geometry);
    QCOMPARE(form_->size(), QSize(674, 426));
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    QCOMPARE(form_->windowFlags(), flags);
    // And it opens again.
    form_->togglePresenting();
    QVERIFY(form_->presenting());
}

void TestPresentation::pictureMagnifiedByWholeBlocks_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("factor");
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 2;
    QTest::newRow("2560 x 1600") << QSize(2560, 1600) << 3;
    QTest::newRow("1024 x 768") << QSize(1024, 768) << 1;
    QTest::newRow("smaller than the picture") << QSize(500, 300) << 1;
}

// Every picture pixel is a k x k block of its own colour, the picture whole on whole device
// pixels beside the panel, and the window's colour round it.
void TestPresentation::pictureMagnifiedByWholeBlocks() {
    QFETCH(QSize, size);
    QFETCH(int, factor);
    pressAt(form_->picture(), QPointF(300, 300));
    PresentationView* view = presentAt(size);
    QVERIFY(view);
    QCOMPARE(view->factor(), factor);
    const QImage& picture = form_->picture()->canvas().image();
    QVERIFY(countNot(picture, kWhite) > 1000);
    const QRect shown = view->pictureDeviceRect();
    QCOMPARE(shown.size(), picture.size() * factor);
    const QImage painted = viewPicture(*view);
    const QRect visible = shown & painted.rect();
    QCOMPARE(wrongBlockPixels(painted, picture, shown.topLeft(), factor, visible), 0);
    if (shown == visible) {
        QVERIFY(!view->panel()->geometry().intersects(shown));
        const QRgb window = view->palette().window().color().rgb();
        QCOMPARE(painted.pixel(shown.left() - 1, shown.center().y()), window);
        QCOMPARE(painted.pixel(shown.center().x(), shown.bottom() + 1), window);
    }
    // The hint lies over the picture where the box shows it, as many times as large.
    const QRect hint = view->hintLabel()->geometry();
    const QRect boxHint = form_->picture()->hintLabel()->geometry();
    QCOMPARE(hint.topLeft(), shown.topLeft() + (boxHint.topLeft() - QPoint(2, 2)) * factor);
    QCOMPARE(hint.size(), boxHint.size() * factor);
}

void TestPresentation::partsRepaintAsWholeBlocks_data() {
    QTest::addColumn<QRect>("part");
    // The view at 1920 x 1080 shows the picture at k = 2 from (195, 119).
    QTest::newRow("inside, off the blocks' grid") << QRect(400, 301, 7, 5);
    QTest::newRow("one device pixel") << QRect(601, 500, 1, 1);
    QTest::newRow("across the picture's corner") << QRect(190, 115, 20, 20);
    QTest::newRow("across the far corner") << QRect(1310, 955, 20, 20);
}

// A repaint of part of the view paints that part from the picture's pixels as the whole view
// does, however the part lies on the blocks.
void TestPresentation::partsRepaintAsWholeBlocks() {
    QFETCH(QRect, part);
    pressAt(form_->picture(), QPointF(300, 300));
    PresentationView* view = presentAt(QSize(1920, 1080));
    QVERIFY(view);
    QCOMPARE(view->pictureDeviceRect().topLeft(), QPoint(195, 119));
    const QImage whole = viewPicture(*view);
    // The part lands at the target's corner.
    const QImage painted = viewPicture(*view, QRegion(part));
    QCOMPARE(painted.copy(QRect(QPoint(0, 0), part.size())), whole.copy(part));
    // Nothing outside the part.
    QCOMPARE(countOf(painted, 0xFFFF00FF),
             painted.width() * painted.height() - part.width() * part.height());
}

// What the box repaints reaches the view's own screen: a second figure drawn in the window
// shows magnified in the view.
void TestPresentation::repaintsWhatTheBoxRepaints() {
    PresentationView* view = presentAt(QSize(1920, 1080));
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QCoreApplication::processEvents();
    pressAt(form_->picture(), QPointF(200, 350));
    QCoreApplication::processEvents();
    const QImage& picture = form_->picture()->canvas().image();
    QVERIFY(countNot(picture, kWhite) > 1000);
    const QImage screen = view->screen()->grabWindow(view->winId()).toImage();
    const QRect shown = view->pictureDeviceRect();
    // Under the hint the label's text covers the picture.
    QRect below = shown;
    below.setTop(view->hintLabel()->geometry().bottom() + 1);
    QCOMPARE(wrongBlockPixels(screen, picture, shown.topLeft(), view->factor(),
                              below & screen.rect() & QRect(shown.topLeft(), QSize(1122, 842))),
             0);
}

void TestPresentation::pressDrawsAsInTheBox_data() {
    QTest::addColumn<QPoint>("device");
    QTest::addColumn<bool>("draws");
    QTest::addColumn<QPoint>("pixel");
    // The view at 1920 x 1080 shows the picture at k = 2 from (195, 119).
    QTest::newRow("the first device pixel") << QPoint(195, 119) << true << QPoint(0, 0);
    QTest::newRow("the first block's last") << QPoint(196, 120) << true << QPoint(0, 0);
    QTest::newRow("the next block") << QPoint(197, 121) << true << QPoint(1, 1);
    QTest::newRow("the middle") << QPoint(195 + 561, 119 + 421) << true << QPoint(280, 210);
    QTest::newRow("a leaf low down") << QPoint(195 + 800, 119 + 700) << true << QPoint(400, 350);
    QTest::newRow("the last device pixel")
        << QPoint(195 + 1121, 119 + 841) << true << QPoint(560, 420);
    QTest::newRow("left of the picture") << QPoint(194, 500) << false << QPoint();
    QTest::newRow("above it") << QPoint(500, 118) << false << QPoint();
    QTest::newRow("right of it") << QPoint(195 + 1122, 500) << false << QPoint();
    QTest::newRow("below it") << QPoint(500, 119 + 842) << false << QPoint();
    QTest::newRow("the screen's corner") << QPoint(1, 1) << false << QPoint();
    // Under the hint, which leaves its presses to the picture.
    QTest::newRow("on the hint") << QPoint(195 + 40, 119 + 20) << true << QPoint(20, 10);
}

// A press on the magnified picture is the box's press on the picture pixel under it: the same
// point in user units and the same figure as a press made in the box itself; beside the
// picture, as on the box's border, nothing.
void TestPresentation::pressDrawsAsInTheBox() {
    QFETCH(QPoint, device);
    QFETCH(bool, draws);
    QFETCH(QPoint, pixel);
    PresentationView* view = presentAt(QSize(1920, 1080));
    QVERIFY(view);
    QCOMPARE(view->factor(), 2);
    QCOMPARE(view->pictureDeviceRect().topLeft(), QPoint(195, 119));
    PictureBox* box = form_->picture();
    const QSize size = box->canvas().image().size();
    if (view->hintLabel()->geometry().contains(device)) {
        QVERIFY(view->childAt(device) == nullptr || view->childAt(device) == view->penOverlay());
    }
    QSignalSpy presses(box, &PictureBox::pressed);
    QWidget* target = view->childAt(device) == nullptr ? view : view->childAt(device);
    pressAt(target, target->mapFrom(view, QPointF(device)));
    if (!draws) {
        QVERIFY(presses.isEmpty());
        QVERIFY(countNot(box->canvas().image(), kWhite) == 0);
        return;
    }
    QCOMPARE(presses.size(), 1);
    const QPointF wanted = userUnitsOf(pixel, size);
    QCOMPARE(presses[0][0].toFloat(), float(wanted.x()));
    QCOMPARE(presses[0][1].toFloat(), float(wanted.y()));

    Form1 direct;
    direct.show();
    QVERIFY(QTest::qWaitForWindowExposed(&direct));
    direct.optStyle(kLeaf)->click();
    pressAt(direct.picture(), QPointF(pixel + QPoint(2, 2)));
    QVERIFY(countNot(box->canvas().image(), kWhite) > 0);
    QCOMPARE(box->canvas().image(), direct.picture()->canvas().image());
}

void TestPresentation::pressesAtOtherDensities_data() {
    QTest::addColumn<QString>("factor");
    for (const char* factor : {"1", "1.25", "1.5", "2", "3"}) {
        QTest::newRow(factor) << factor;
    }
}

// In a process of its own at that scale factor, a press anywhere in a device pixel of the
// magnified picture is the box's press on the picture pixel it magnifies.
void TestPresentation::pressesAtOtherDensities() {
    QFETCH(QString, factor);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", factor);
    environment.insert(kScaleVariable, factor);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"pressesAtThisDensity"});
    QVERIFY(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(out + QString::fromUtf8(child.readAllStandardError())));
    QVERIFY2(!out.contains("SKIP"), qPrintable(out));
}

// The child process of pressesAtOtherDensities: a box and a view of their own, whose presses
// draw nothing, pressed at every column and row of the magnified picture and beside it, at the
// first and last device pixel of each block, at a pixel's corner, its middle and just before
// the next pixel.
void TestPresentation::pressesAtThisDensity() {
    const QString factor = qEnvironmentVariable(kScaleVariable);
    if (factor.isEmpty()) {
        QSKIP("run by pressesAtOtherDensities, in a process of its own");
    }
    const double ratio = factor.toDouble();
    PictureBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.canvas().devicePixelRatio(), ratio);
    Player player(box.canvas());
    PresentationView view(&box, player, nullptr);
    view.setGeometry(0, 0, 1920, 1080);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.devicePixelRatioF(), ratio);
    const int k = view.factor();
    QVERIFY(k >= 2);
    const QSize size = box.canvas().image().size();
    const QPoint origin = view.pictureDeviceRect().topLeft();
    QList<QPoint> pixels;
    for (int x = -1; x <= size.width(); ++x) {
        pixels << QPoint(x, size.height() / 2 | 1);
    }
    for (int y = -1; y <= size.height(); ++y) {
        pixels << QPoint(size.width() / 2 | 1, y);
    }
    QSignalSpy presses(&box, &PictureBox::pressed);
    QStringList wrong;
    for (const QPoint& pixel : pixels) {
        const bool inside = QRect(QPoint(0, 0), size).contains(pixel);
        // Beside the picture only the device pixel next to it.
        const QList<int> offsets =
            inside ? QList<int>{0, k - 1} : QList<int>{pixel.x() < 0 || pixel.y() < 0 ? k - 1 : 0};
        for (const int offset : offsets) {
            for (const double within : {0.0, 0.5, 0.9}) {
                presses.clear();
                const QPointF device =
                    QPointF(origin + pixel * k + QPoint(offset, offset)) + QPointF(within, within);
                pressAtDevicePoint(view.windowHandle(), device);
                const QPointF wanted = userUnitsOf(pixel, size);
                const bool right = inside ? presses.size() == 1 &&
                                                presses[0][0].toFloat() == float(wanted.x()) &&
                                                presses[0][1].toFloat() == float(wanted.y())
                                          : presses.isEmpty();
                if (!right) {
                    wrong << QStringLiteral("(%1, %2) + %3 + %4")
                                 .arg(pixel.x())
                                 .arg(pixel.y())
                                 .arg(offset)
                                 .arg(within);
                }
            }
        }
    }
    QVERIFY2(
        wrong.isEmpty(),
        qPrintable(
            QStringLiteral("%1 wrong presses, first: %2").arg(wrong.size()).arg(wrong.value(0))));
}

// In watching mode the view's pen marks the figure's pen on the magnified picture, as many
// times as large as the box's, and its panel says and does what the window's panel does.
void TestPresentation::penAndPanelFollowThePlayer() {
    Form1 form(Player::Mode::Watching);
    auto now = PlayerClock::time_point(std::chrono::hours(1));
    form.player().setClock([&now] { return now; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.optStyle(kLeaf)->click();
    form.setPresenting(true);
    PresentationView* view = form.presentation();
    QVERIFY(view);
    view->showNormal();
    view->setGeometry(0, 0, 1920, 1080);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    pressAt(view, QPointF(195 + 800, 119 + 700));
    for (int i = 0; i < 60; ++i) {
        now += box::kFrameTime;
        form.player().advance();
    }
    QVERIFY(form.player().active());
    const PenMarker pen = form.player().pen();
    QVERIFY(pen.shown);
    const PenOverlay* overlay = view->penOverlay();
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->pen(), pen);
    const QSize size = form.picture()->canvas().image().size();
    const QPointF tip = QPointF(view->pictureDeviceRect().topLeft()) +
                        QPointF(pen.x * size.width() / 800.0, pen.y * size.height() / 600.0) * 2;
    QVERIFY(overlay->markerRect().contains(tip.toPoint()));
    const QRect small = form.penOverlay()->markerRect();
    const QRect large = overlay->markerRect();
    QVERIFY2(large.width() >= 2 * small.width() - 8 && large.height() >= 2 * small.height() - 8,
             qPrintable(QStringLiteral("%1 x %2 against %3 x %4")
                            .arg(large.width())
                            .arg(large.height())
                            .arg(small.width())
                            .arg(small.height())));

    // The panel's pause, and the window's key P in the view, pause and resume.
    PresentationPanel* panel = view->panel();
    QCOMPARE(panel->status()->text(), form.learner()->status()->text());
    QCOMPARE(panel->progress()->text(), form.learner()->progress()->text());
    QVERIFY(!panel->progress()->text().isEmpty());
    panel->button(Control::Pause)->click();
    QVERIFY(form.player().paused());
    QCOMPARE(panel->button(Control::Pause)->text(), QString::fromUtf8(kResumeText));
    QCOMPARE(panel->button(Control::Pause)->accessibleName(), QString::fromUtf8(kResumeText));
    QCOMPARE(panel->status()->text(), form.learner()->status()->text());
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
    QTest::keyClick(view, Qt::Key_P);
    QVERIFY(!form.player().paused());
    QTest::keyClick(view, Qt::Key_Minus);
    QCOMPARE(form.player().speedStep(), panel->speed()->value());
    QCOMPARE(form.learner()->speed()->value(), panel->speed()->value());
    // The instant key ends the showing: no pen in the view either.
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(form.player().mode(), Player::Mode::Instant);
    QVERIFY(!overlay->isVisible());
}

// Pointing at a stroke of the magnified picture lights its call as pointing in the box does:
// each lit picture pixel a k x k block of the highlight, the others the picture's own, the
// picture itself untouched; leaving the view puts the light out.
void TestPresentation::pointingLightsTheCallMagnified() {
    PresentationView* view = presentAt(QSize(1920, 1080));
    QVERIFY(view);
    const int k = view->factor();
    QCOMPARE(k, 2);
    const QPoint origin = view->pictureDeviceRect().topLeft();
    const auto viewPoint = [&](QPoint pixel) {
        return QPointF(origin + pixel * k) / view->devicePixelRatioF() + QPointF(0.5, 0.5);
    };
    pressAt(view, viewPoint(QPoint(280, 410)));
    const QImage picture = form_->picture()->canvas().image().copy();
    QVERIFY(countNot(picture, kWhite) > 1000);
    // A stroke of the rib, well above the press.
    QPoint stroke(-1, -1);
    for (int y = 300; y > 100 && stroke.x() < 0; --y) {
        for (int x = 240; x < 320; ++x) {
            if ((picture.pixel(x, y) | 0xFF000000) != kWhite) {
                stroke = QPoint(x, y);
                break;
            }
        }
    }
    QVERIFY(stroke.x() >= 0);
    const QPointF at = viewPoint(stroke);
    QMouseEvent move(QEvent::MouseMove, at, view->mapTo(view->window(), at), view->mapToGlobal(at),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QVERIFY(form_->player().pointing());
    const CallOverlay& overlay = form_->player().pointedOverlay();
    QVERIFY(overlay.litAt(stroke.x(), stroke.y()));
    const QRect lit = view->litPixels();
    QCOMPARE(lit, QRect(QPoint(overlay.bounds.x0, overlay.bounds.y0),
                        QPoint(overlay.bounds.x1, overlay.bounds.y1)));

    const QImage painted = viewPicture(*view);
    int litBlocks = 0;
    int wrong = 0;
    for (int y = lit.top(); y <= lit.bottom(); ++y) {
        for (int x = lit.left(); x <= lit.right(); ++x) {
            const bool on = overlay.litAt(x, y);
            litBlocks += on;
            const QRgb want = on ? QRgb(kCallHighlightPixel) : picture.pixel(x, y);
            for (int dy = 0; dy < k; ++dy) {
                for (int dx = 0; dx < k; ++dx) {
                    const QRgb got =
                        painted.pixel(origin.x() + x * k + dx, origin.y() + y * k + dy);
                    wrong += (got | 0xFF000000) != (want | 0xFF000000);
                }
            }
        }
    }
    QVERIFY(litBlocks > 0);
    QCOMPARE(wrong, 0);
    QCOMPARE(form_->picture()->canvas().image(), picture);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    QVERIFY(!form_->player().pointing());
    QVERIFY(view->litPixels().isEmpty());
    const QImage after = viewPicture(*view);
    const QRect shown = view->pictureDeviceRect() & after.rect();
    QCOMPARE(wrongBlockPixels(after, picture, origin, k, shown), 0);
}

// F11 during a paced moire run, presses on the view while it goes on, and Esc: the run goes on
// to its end, and the view shows the box's picture.
void TestPresentation::runGoesOnWhilePresenting() {
    Form1 form(Player::Mode::Watching);
    auto now = PlayerClock::time_point(std::chrono::hours(1));
    form.player().setClock([&now] { return now; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.optStyle(kLeaf)->click();
    form.command()->click();
    QVERIFY(form.player().running());
    QTest::keyClick(&form, Qt::Key_F11);
    PresentationView* view = form.presentation();
    QVERIFY(view && view->isVisible());
    int presses = 0;
    RunsDriver driver{form.player(), now, {}, [&] {
                          if (presses < 3) {
                              ++presses;
                              pressAt(view, QPointF(195 + 400 + presses * 100, 119 + 700));
                              QCoreApplication::processEvents();
                          }
                      }};
    QVERIFY(driver.run());
    QCOMPARE(presses, 3);
    form.player().finish();
    const QImage& picture = form.picture()->canvas().image();
    const QImage painted = viewPicture(*view);
    const QRect shown = view->pictureDeviceRect();
    QCOMPARE(
        wrongBlockPixels(painted, picture, shown.topLeft(), view->factor(), shown & painted.rect()),
        0);
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!form.presenting());
    QCOMPARE(form.size(), QSize(674, 426));
}

// The box's picture at a new density, as on another screen, lays the view out again: the
// factor for the picture's new size, and every block still one picture pixel.
void TestPresentation::newDensityLaysOutAgain() {
    pressAt(form_->picture(), QPointF(300, 300));
    PresentationView* view = presentAt(QSize(1920, 1080));
    QVERIFY(view);
    QCOMPARE(view->factor(), 2);
    RasterCanvas& canvas = form_->picture()->canvas();
    canvas.setDevicePixelRatio(2.0);
    form_->picture()->repaint();
    QCOMPARE(canvas.image().size(), QSize(1122, 842));
    QCOMPARE(view->factor(), 1);
    QCOMPARE(view->pictureDeviceRect().size(), QSize(1122, 842));
    const QImage painted = viewPicture(*view);
    QCOMPARE(wrongBlockPixels(painted, canvas.image(), view->pictureDeviceRect().topLeft(), 1,
                              view->pictureDeviceRect()),
             0);
    canvas.setDevicePixelRatio(1.0);
    form_->picture()->repaint();
    QCOMPARE(view->factor(), 2);
}

// A close of the window closes the view; after it, neither the view nor its keys, presses or
// controls open anything or draw.
void TestPresentation::inputAfterClose() {
    PresentationView* view = presentAt(QSize(1920, 1080));
    QVERIFY(view);
    QVERIFY(form_->close());
    QVERIFY(!view->isVisible());
    QVERIFY(!form_->presenting());
    form_->setPresenting(true);
    QVERIFY(!form_->presenting());
    QTest::keyClick(form_.get(), Qt::Key_F11);
    QVERIFY(!view->isVisible());
    pressAt(view, QPointF(195 + 561, 119 + 421));
    view->panel()->button(Control::Replay)->click();
    QTest::keyClick(view, Qt::Key_R);
    QCOMPARE(countNot(form_->picture()->canvas().image(), kWhite), 0);
    QVERIFY(!view->isVisible());
}

QTEST_MAIN(TestPresentation)
#include "tst_presentation.moc"
