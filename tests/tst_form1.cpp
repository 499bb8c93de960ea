// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The main window under the offscreen platform: layout, texts, fonts and events.
#include "core/boxgeometry.h"
#include "core/canvas.h"
#include "dispatch/styles.h"
#include "player/announcement.h"
#include "player/controls.h"
#include "player/figurehelp.h"
#include "player/progresstext.h"
#include "player/speeds.h"
#include "support/devicepress.h"
#include "support/pixelcount.h"
#include "support/runsdriver.h"
#include "support/tracedpicture.h"
#include "support/windowruns.h"
#include "window/application.h"
#include "window/form1.h"
#include "window/helpdialog.h"
#include "window/highlightoverlay.h"
#include "window/language.h"
#include "window/learnerpanel.h"
#include "window/options.h"
#include "window/penoverlay.h"
#include "window/picturebox.h"
#include "window/presentationpanel.h"
#include "window/presentationview.h"
#include "window/screencheck.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sys/resource.h>

namespace {

// Opaque values in QRgb order, alpha first. They are compared with whole pixels, so the alpha byte
// has to be 0xFF for a match.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kLeafGreen = 0xFF10D010;
constexpr QRgb kCCurve = 0xFFC86432;

// One pixel of another colour is enough to make this false, so it serves as the check that nothing
// has been drawn.
bool allWhite(const QImage& image) {
    return countOf(image, kWhite) == image.width() * image.height();
}

// A press and release sent straight to the box: QTest would move a press at (0, 0) to the
// middle of the widget.
void pressAt(QWidget* box, QPoint at) {
    // sendEvent delivers before it returns, so whatever the press draws synchronously is on the
    // canvas when pressAt ends. It also skips hit testing and visibility, which lets
    // inputAfterCloseStartsNothing reach the box of a closed window.
    const QPointF local(at);
    QMouseEvent down(QEvent::MouseButtonPress, local, box->mapToGlobal(local), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &down);
    // buttons() of a release no longer includes the released button, hence NoButton here where the
    // press had LeftButton.
    QMouseEvent up(QEvent::MouseButtonRelease, local, box->mapToGlobal(local), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &up);
}

// A point of the client area, in widget coordinates of the box, for user units (x, y).
QPoint boxPoint(double x, double y) {
    // The picture is 800 x 600 user units shown on 561 x 421 pixels, inside a 2-pixel border. The
    // casts cut the fraction: (400, 450) gives 280.5 and 315.75, so 280 and 315, and with the
    // border the point (282, 317).
    return QPoint(int(x * 561 / 800) + 2, int(y * 421 / 600) + 2);
}

// The whole window as its screen shows it, in device pixels.
QImage windowPicture(QWidget& window) {
    const double ratio = window.devicePixelRatioF();
    QImage picture((QSizeF(window.size()) * ratio).toSize(), QImage::Format_RGB32);
    // A new QImage holds uninitialised memory. The magenta gives any spot the window leaves
    // unpainted the same value in each picture, so that two pictures can be compared pixel for
    // pixel.
    picture.fill(0xFFFF00FF);
    // Set before rendering, so that the painter scales the window's logical coordinates to the
    // device pixels of the image.
    picture.setDevicePixelRatio(ratio);
    window.render(&picture);
    return picture;
}

// The window at the start, after a leaf, after a moire over it, and after a snowflake and a
// paced moire run over that in watching mode on a clock that the run's waits move.
QList<QImage> windowPictures(Form1& form) {
    QList<QImage> pictures{windowPicture(form)};
    QTest::mouseClick(form.optStyle(1), Qt::LeftButton);
    QTest::mousePress(form.picture(), Qt::LeftButton, {}, boxPoint(400, 450));
    pictures << windowPicture(form);
    clickMoireAndRun(form);
    pictures << windowPicture(form);

    const auto start = PlayerClock::time_point(std::chrono::hours(1));
    const auto now = std::make_shared<PlayerClock::time_point>(start);
    form.player().setClock([now] { return *now; });
    form.toggleShowingMode();
    QTest::mouseClick(form.optStyle(4), Qt::LeftButton);
    QTest::mousePress(form.picture(), Qt::LeftButton, {}, boxPoint(300, 400));
    QTest::mouseClick(form.command(), Qt::LeftButton);
    // The run stepped to its end on a clock that its waits move, some twenty seconds of it.
    RunsDriver driver{form.player(), *now, {}, {}};
    if (!driver.run() || form.player().active() || *now - start < std::chrono::seconds(20)) {
        qWarning("the paced run did not run its course");
        return {};
    }
    pictures << windowPicture(form);
    return pictures;
}

// Where the parent test leaves the pictures of the window at ratio 1 for its child process.
constexpr char kReferenceVariable[] = "FRACTAL_TEST_REFERENCE";
// The scale factor that the parent test of presses at other densities gives its child process.
constexpr char kPressScaleVariable[] = "FRACTAL_TEST_PRESS_SCALE";

// The press in user units that a device pixel of a canvas of that size stands for: its
// top-left corner.
QPointF userUnitsOf(QPoint pixel, QSize size) {
    return QPointF(float(pixel.x() * double(Canvas::kUserWidth) / size.width()),
                   float(pixel.y() * double(Canvas::kUserHeight) / size.height()));
}

// The window's texts in a language for as long as it lives; an empty name keeps them as written.
class LanguageScope {
public:
    explicit LanguageScope(const QString& name) : used_(name.isEmpty() || Language::use(name)) {}
    ~LanguageScope() { Language::useWritten(); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
    bool used() const { return used_; }

private:
    bool used_;
};

// Every text that the window's widgets show or give the assistive tools: texts, titles,
// tooltips, accessible names and descriptions.
QStringList textsOf(QWidget* window) {
    QStringList texts{window->windowTitle()};
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        texts << w->toolTip() << w->accessibleName() << w->accessibleDescription();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            texts << button->text();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            texts << label->text();
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            texts << frame->title();
        }
    }
    texts.removeAll(QString());
    return texts;
}

const QRegularExpression
    kChinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));

// The progress lines at their longest, each figure's and the moire's nested runs', as the
// player words them.
QStringList longestProgressLines() {
    const auto figure = [](int style, FigureProgress p) {
        return QString::fromStdString(FigureProgressText(kStyles[std::size_t(style)], p));
    };
    FigureProgress ccurve{FigureUnit::Pass};
    ccurve.segments = 8192;
    ccurve.level = ccurve.levels = 12;
    ccurve.levelPass = ccurve.levelPasses = 27;
    FigureProgress tree{};
    tree.part = tree.parts = 2;
    tree.depth = 7;
    tree.strokes = tree.totalStrokes = 10934;
    FigureProgress leaf{};
    leaf.depth = 13;
    leaf.turn = 50;
    leaf.strokes = leaf.totalStrokes = 6560;
    FigureProgress shrub{};
    shrub.part = shrub.parts = 6;
    shrub.depth = 15;
    shrub.strokes = 32767;
    shrub.totalStrokes = 99999;
    FigureProgress snowflake{FigureUnit::ColourStep};
    snowflake.part = snowflake.parts = 3;
    snowflake.depth = 5;
    snowflake.number = snowflake.total = 777;
    snowflake.strokes = snowflake.totalStrokes = 4662;
    RunProgress moire{64, true, 30, 30};
    // The call pointed at, with its strokes of the many that a showing has not drawn yet, and
    // the start-up outside every call.
    const auto pointed = [](int style, FigureProgress p, bool inCall, int strokes, int total) {
        return QString::fromStdString(
            PointedCallText(kStyles[std::size_t(style)], p, inCall, strokes, total));
    };
    return {figure(0, ccurve),
            figure(3, tree),
            figure(1, leaf),
            figure(2, shrub),
            figure(4, snowflake),
            QString::fromStdString(RunProgressText(moire)),
            pointed(1, leaf, true, 6560, 6560),
            pointed(1, leaf, true, 85, 6560),
            pointed(3, tree, false, 10934, 10934)};
}

// Runs one test function of this program in a process of its own, at a scale factor and with
// one more variable set, and fails unless it passes there; `err` gets its standard error.
void runInChild(const QString& factor, const char* variable, const QString& value,
                const char* function, QString* err = nullptr) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", factor);
    environment.insert(variable, value);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {function});
    QVERIFY(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString error = QString::fromUtf8(child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(out + error));
    QVERIFY2(!out.contains("SKIP"), qPrintable(out));
    if (err) {
        *err = error;
    }
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void window();
    void controls_data();
    void controls();
    void learnerPanelUsesTheFreeSpace();
    void maximisingIsRefused();
    void learnerControls_data();
    void learnerControls();
    void speedSliderGoesWherePointed();
    void helpIsShortAndNotModal();
    void tabOrder();
    void hintLabel();
    void chineseGlyphs();
    void englishWindow();
    void writtenTextsInEveryLocale_data();
    void writtenTextsInEveryLocale();
    void windowAsWritten();
    void textsFitAtAnyDesktopFont_data();
    void textsFitAtAnyDesktopFont();
    void initialState();
    void optionClickRecordsStyleOnly();
    void pressClearsAndDraws();
    void anyButtonDraws_data();
    void anyButtonDraws();
    void pressOnTheLabelReachesTheBox();
    void pressPositionInUserUnits();
    void everyDrawnPixelIsShown_data();
    void everyDrawnPixelIsShown();
    void pressOnTheBorder_data();
    void pressOnTheBorder();
    void arrowKeysFollowTabOrder_data();
    void arrowKeysFollowTabOrder();
    void tabEntersAndLeavesAtTheCheckedButton();
    void inputAfterCloseStartsNothing();
    void closingSetsClosing();
    void accessibleNames_data();
    void accessibleNames();
    void screenReaderHearsThePanel();
    void styleToggledByAnAssistiveTool();
    void ctrlCCopiesThePicture();
    void penMarksTheFigureOverThePicture();
    void pointingLightsTheCallOverThePicture_data();
    void pointingLightsTheCallOverThePicture();
    void screenScaledBelowOne_data();
    void screenScaledBelowOne();
    void windowAsAtRatioOne();
    void pressesAtOtherDensities_data();
    void pressesAtOtherDensities();
    void pressesAtThisDensity();
    void placement_data();
    void placement();
    void screenRefusal_data();
    void screenRefusal();
    void startRefused_data();
    void startRefused();

private:
    // Owned by the fixture: made by init, deleted and set to null by cleanup. A test may close the
    // window but must not delete it.
    Form1* form_ = nullptr;
};

// Waits until the window is exposed, because focus, visibility and rendering are tested on it
// straight away. If the wait fails, Qt Test does not run the test function.
void TestForm1::init() {
    form_ = new Form1;
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

// Deleting the window drops its style, its drawing and its player together, which keeps the tests
// independent of their order.
void TestForm1::cleanup() {
    delete form_;
    form_ = nullptr;
}

void TestForm1::window() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("分形图形演示"));
    QCOMPARE(form_->size(), QSize(674, 426));
    // Equal minimum and maximum sizes are what fixes the window at 674 x 426.
    QCOMPARE(form_->minimumSize(), QSize(674, 426));
    QCOMPARE(form_->maximumSize(), QSize(674, 426));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // Centred on the screen.
    const QRect screen = form_->screen()->availableGeometry();
    // Both centres are whole pixels, so rounding may put them one apart even when the window is
    // centred.
    QVERIFY(qAbs(form_->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(form_->frameGeometry().center().y() - screen.center().y()) <= 1);
}

void TestForm1::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Picture1") << "Picture1"
                              << "" << QRect(0, 0, 565, 425);
    QTest::newRow("Label1") << "Label1"
                            << "请点击图片框" << QRect(14, 10, 101, 17);
    // As high as its buttons need: 2655 twips, 177 pixels, for the seed's five.
    QTest::newRow("Frame1") << "Frame1"
                            << "选择式样："
                            << QRect(568, 4, 105, box::twipsToPixels(StyleFrameHeightTwips()));
    QTest::newRow("optStyle0") << "optStyle0"
                               << "\"C\"图形" << QRect(20, 24, 65, 21);
    QTest::newRow("optStyle1") << "optStyle1"
                               << "树叶" << QRect(20, 52, 53, 21);
    QTest::newRow("optStyle2") << "optStyle2"
                               << "灌木丛" << QRect(20, 80, 61, 21);
    QTest::newRow("optStyle3") << "optStyle3"
                               << "高大的树" << QRect(20, 108, 69, 21);
    QTest::newRow("optStyle4") << "optStyle4"
                               << "雪花" << QRect(20, 136, 53, 21);
    QTest::newRow("Command1") << "Command1"
                              << "莫尔图案" << QRect(584, 232, 69, 25);
    // The learner's panel in the free space under the moire button, and its controls within it.
    QTest::newRow("LearnerPanel") << "LearnerPanel"
                                  << "" << QRect(568, 261, 105, 164);
    QTest::newRow("Status") << "Status"
                            << "速度：立即" << QRect(2, 0, 101, 17);
    QTest::newRow("Speed") << "Speed"
                           << "" << QRect(2, 18, 101, 20);
    QTest::newRow("Pause") << "Pause"
                           << "暂停" << QRect(2, 40, 49, 19);
    QTest::newRow("Replay") << "Replay"
                            << "重放" << QRect(54, 40, 49, 19);
    QTest::newRow("StepStroke") << "StepStroke"
                                << "一笔" << QRect(2, 61, 49, 19);
    QTest::newRow("StepUnit") << "StepUnit"
                              << "一段" << QRect(54, 61, 49, 19);
    QTest::newRow("OpenLearnerWindow") << "OpenLearnerWindow"
                                       << "学习窗口" << QRect(2, 82, 101, 19);
    QTest::newRow("Progress") << "Progress"
                              << "" << QRect(2, 103, 101, 60);
}

void TestForm1::controls() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    // findChild searches the whole tree below the window, so the buttons inside the frame and the
    // panel are found by their object names as well.
    QWidget* w = form_->findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->geometry(), geometry);
    QVERIFY(w->isVisible());
    // The text sits in a different property for each kind of widget. A widget of none of these
    // kinds, such as the slider, has only its geometry and visibility checked, and its text column
    // stays empty.
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        QCOMPARE(button->text(), text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        QCOMPARE(label->text(), text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        QCOMPARE(frame->title(), text);
    }
}

// The panel takes only space that no control of the window had: it lies inside the window, below
// the moire button and beside the drawing box, and overlaps none of them.
void TestForm1::learnerPanelUsesTheFreeSpace() {
    const QRect panel = form_->learner()->geometry();
    QVERIFY(form_->rect().contains(panel));
    for (const QWidget* w :
         {static_cast<QWidget*>(form_->picture()), static_cast<QWidget*>(form_->frame()),
          static_cast<QWidget*>(form_->command())}) {
        QVERIFY2(!panel.intersects(w->geometry()), qPrintable(w->objectName()));
    }
    // QRect::bottom is the last row inside the rectangle: 232 + 25 - 1 = 256 for the button, so
    // the panel at 261 lies below it.
    QVERIFY(panel.top() > form_->command()->geometry().bottom());
    // A child's geometry is relative to its parent, so it is compared with the panel's own
    // rectangle, which starts at (0, 0), and not with its place in the window.
    for (const QWidget* child : form_->learner()->findChildren<QWidget*>()) {
        QVERIFY2(form_->learner()->rect().contains(child->geometry()),
                 qPrintable(child->objectName()));
    }
}

// Tries both ways a program can maximise a window, by setting the state and by showMaximized. The
// waits run the event loop, so a change of state or size that arrives late is still seen by the
// checks.
void TestForm1::maximisingIsRefused() {
    form_->setWindowState(Qt::WindowMaximized);
    QTest::qWait(50);
    QVERIFY(!(form_->windowState() & Qt::WindowMaximized));
    QCOMPARE(form_->size(), QSize(674, 426));
    form_->showMaximized();
    QTest::qWait(50);
    QVERIFY(!form_->isMaximized());
    QCOMPARE(form_->size(), QSize(674, 426));
}

void TestForm1::tabOrder() {
    const LearnerPanel* learner = form_->learner();
    // The option buttons in the style table's tab order: 0, 1, 2, 4, 3 for the seed's five.
    QList<QWidget*> expected = {form_->picture()};
    for (const int index : StylesInTabOrder()) {
        expected.append(form_->optStyle(index));
    }
    expected.append({form_->command(), learner->speed(), learner->button(Control::Pause),
                     learner->button(Control::Replay), learner->button(Control::StepStroke),
                     learner->button(Control::StepUnit)});
    QWidget* w = form_->picture();
    for (int i = 1; i < expected.size(); ++i) {
        do {
            w = w->nextInFocusChain();
        } while (w->focusPolicy() == Qt::NoFocus);
        QCOMPARE(w, expected[i]);
    }
}

void TestForm1::hintLabel() {
    PictureBox* box = form_->picture();
    QLabel* label = box->hintLabel();
    QCOMPARE(label->parentWidget(), box);
    // The label lies over part of the drawing box. Without this attribute it would take the
    // presses that fall on it, and without the clear background of the next check it would hide
    // the drawing under it.
    QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!label->autoFillBackground());
    QCOMPARE(box->cursor().shape(), Qt::WhatsThisCursor);
    // A 2-pixel border on each side of 565 x 425 leaves 561 x 421, the size that boxPoint reckons
    // with.
    QCOMPARE(box->contentsRect(), QRect(2, 2, 561, 421));
    QCOMPARE(box->frameShadow(), QFrame::Sunken);
    QCOMPARE(box->lineWidth(), 2);
    // The canvas is white although the hint is showing: the text belongs to the label widget and
    // is not part of the picture.
    QVERIFY(allWhite(box->canvas().image()));

    // The label stays on top of what is drawn; a screenshot of the box shows its text.
    const QImage shot = box->grab().toImage();
    int dark = 0;
    for (int y = label->y(); y < label->y() + label->height(); ++y) {
        for (int x = label->x(); x < label->x() + label->width(); ++x) {
            // The grabbed image may have more pixels than the widget, so the position is scaled:
            // at a ratio of 2 the label's left edge, 14, is read at 28. The canvas is still white,
            // so dark pixels here can come only from the text.
            dark += qGray(shot.pixel(x * shot.width() / box->width(),
                                     y * shot.height() / box->height())) < 128;
        }
    }
    QVERIFY2(dark > 20, "the hint label's text is not visible");
}

void TestForm1::textsFitAtAnyDesktopFont_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("points");
    for (const char* language : {"", "en"}) {
        for (const char* style : {"Fusion", "Windows"}) {
            for (int points = 8; points <= 14; ++points) {
                QTest::addRow("%s%s, %d pt", *language != '\0' ? "en, " : "", style, points)
                    << QString::fromLatin1(language) << QString::fromLatin1(style) << points;
            }
        }
    }
}

// The desktop's font, from KDE's 10 points to a large 14, leaves every text of the window
// whole in the control that the layout gives it, which keeps its place and size, in Chinese and
// in English.
void TestForm1::textsFitAtAnyDesktopFont() {
    QFETCH(QString, language);
    QFETCH(QString, style);
    QFETCH(int, points);
    const LanguageScope scope(language);
    QVERIFY(scope.used());
    const QFont desktopFont = QApplication::font();
    const QString desktopStyle = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create(style));
    QFont font = desktopFont;
    font.setPointSize(points);
    QApplication::setFont(font);
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(desktopFont);
        QApplication::setStyle(QStyleFactory::create(desktopStyle));
    });

    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // An option button draws its text in the part of itself beside the indicator.
    for (int i = 0; i < kStyleCount; ++i) {
        const QRadioButton* button = form.optStyle(i);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button) &
            button->rect();
        const QFontMetrics metrics = button->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(button->text()) <= room.width() &&
                     metrics.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 needs %2x%3 in %4x%5")
                                .arg(button->text())
                                .arg(metrics.horizontalAdvance(button->text()))
                                .arg(metrics.height())
                                .arg(room.width())
                                .arg(room.height())));
    }
    const QLabel* label = form.picture()->hintLabel();
    QVERIFY2(label->sizeHint().width() <= label->width() &&
                 label->sizeHint().height() <= label->height(),
             qPrintable(QStringLiteral("the hint needs %1x%2")
                            .arg(label->sizeHint().width())
                            .arg(label->sizeHint().height())));
    // The frame's title and the button's text, with the margins their style draws around them.
    const QGroupBox* frame = form.frame();
    QVERIFY2(
        frame->minimumSizeHint().width() <= frame->width(),
        qPrintable(QStringLiteral("the frame needs %1").arg(frame->minimumSizeHint().width())));
    const QPushButton* command = form.command();
    const QStyle* buttonStyle = command->style();
    const int margins =
        2 * (buttonStyle->pixelMetric(QStyle::PM_ButtonMargin, nullptr, command) +
             buttonStyle->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, command));
    const QFontMetrics metrics = command->fontMetrics();
    const auto fits = [&](const QPushButton* button, const QString& text) {
        const QFontMetrics m = button->fontMetrics();
        QVERIFY2(m.horizontalAdvance(text) + margins <= button->width() &&
                     m.height() + 4 <= button->height(),
                 qPrintable(QStringLiteral("%1 needs %2x%3")
                                .arg(text)
                                .arg(m.horizontalAdvance(text) + margins)
                                .arg(m.height() + 4)));
    };
    fits(command, command->text());
    // The learner's buttons, the pause's both texts; the status and progress lines at their
    // longest.
    const LearnerPanel* learner = form.learner();
    for (Control c : {Control::Pause, Control::Replay, Control::StepStroke, Control::StepUnit,
                      Control::Learner}) {
        fits(learner->button(c), learner->button(c)->text());
    }
    fits(learner->button(Control::Pause), QCoreApplication::translate("Controls", kResumeText));
    const auto linesFit = [&](QLabel* line, const QString& text) {
        const QString before = line->text();
        line->setText(text);
        const QSize needs = line->sizeHint();
        line->setText(before);
        QVERIFY2(
            needs.width() <= line->width() && needs.height() <= line->height(),
            qPrintable(
                QStringLiteral("%1 needs %2x%3").arg(text).arg(needs.width()).arg(needs.height())));
    };
    for (int step = 0; step < kSpeedStepCount; ++step) {
        for (const bool paused : {false, true}) {
            linesFit(learner->status(), QString::fromStdString(StatusText(step, paused)));
        }
    }
    const QStringList progressLines = longestProgressLines();
    if (language.isEmpty()) {
        QCOMPARE(progressLines,
                 QStringList({"\"C\"图形\n第 12/12 层\n这层第 27/27 遍\n每遍 8192 段",
                              "高大的树\n第 2 棵树 第 7 层\n10934/10934 笔",
                              "树叶\n第 13 层 右枝\n6560/6560 笔",
                              "灌木丛\n第 6 丛 第 15 层\n32767/99999 笔",
                              "雪花\n第 3 条边 第 5 层\n颜色 777/777\n4662/4662 笔",
                              "莫尔图案\n30/30 遍\n套了 64 层", "树叶\n第 13 层 右枝\n调用 6560 笔",
                              "树叶\n第 13 层 右枝\n调用 85/6560 笔", "高大的树\n全图 10934 笔"}));
    }
    for (const QString& text : progressLines) {
        linesFit(learner->progress(), text);
    }

    // The presentation view's panel at its width and at least as high as the box it stands
    // beside, magnified once or more: its buttons, the pause's both texts, and the status and
    // progress lines, which wrap, at their longest.
    PresentationPanel panel(form.player(), nullptr);
    panel.resize(PresentationView::kPanelWidth,
                 std::max(form.picture()->height(), panel.sizeHint().height()));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    for (Control c : {Control::Pause, Control::Replay, Control::StepStroke, Control::StepUnit,
                      Control::Present}) {
        fits(panel.button(c), panel.button(c)->text());
    }
    fits(panel.button(Control::Pause), QCoreApplication::translate("Controls", kResumeText));
    const auto wrappedFits = [](QLabel* line, const QString& text) {
        const QString before = line->text();
        line->setText(text);
        const int needs = line->heightForWidth(line->width());
        const int widest = line->minimumSizeHint().width();
        line->setText(before);
        QVERIFY2(needs <= line->height() && widest <= line->width(),
                 qPrintable(QStringLiteral("%1 needs %2 wide, %3 high in %4x%5")
                                .arg(text)
                                .arg(widest)
                                .arg(needs)
                                .arg(line->width())
                                .arg(line->height())));
    };
    for (int step = 0; step < kSpeedStepCount; ++step) {
        for (const bool paused : {false, true}) {
            wrappedFits(panel.status(), QString::fromStdString(StatusText(step, paused)));
        }
    }
    for (const QString& text : progressLines) {
        wrappedFits(panel.progress(), text);
    }
}

// Without a font that has Chinese glyphs the texts would show as empty boxes.
void TestForm1::chineseGlyphs() {
    const QList<QWidget*> widgets = form_->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Stays empty for a widget that is none of the three kinds below, and then there is no
        // character to check.
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            text = frame->title();
        }
        const QFontMetrics metrics(w->font());
        for (const QChar ch : text) {
            // The message gives the family that QFontInfo reports, which is the font really in use
            // and may differ from the one asked for.
            QVERIFY2(metrics.inFont(ch),
                     qPrintable(QStringLiteral("%1 has no glyph for %2 in %3")
                                    .arg(w->objectName(), ch, QFontInfo(w->font()).family())));
        }
    }
}

void watchLeaf(Form1& form, PlayerClock::time_point& now, int frames);

// Asked for on the command line, every text of the window, of its learner's panel, of a figure's
// progress line and of the help is English: none is left in Chinese.
void TestForm1::englishWindow() {
    const Options options = Options::parse(
        {QStringLiteral("fractal-figures"), QStringLiteral("--language"), QStringLiteral("en")});
    QCOMPARE(options.action, Options::Action::Run);
    const LanguageScope scope(options.language);
    QVERIFY(scope.used());
    PlayerClock::time_point now{};
    Form1 form(Player::Mode::Watching);
    watchLeaf(form, now, 30);
    QCOMPARE(form.windowTitle(), QStringLiteral("Fractal figures"));
    QCOMPARE(form.optStyle(1)->text(), QStringLiteral("Leaf"));
    QCOMPARE(form.command()->text(), QStringLiteral("Moiré"));
    QCOMPARE(form.learner()->button(Control::Pause)->text(), QStringLiteral("Stop"));
    QCOMPARE(form.learner()->status()->text(), QStringLiteral("Speed: normal"));
    const QString progress = form.learner()->progress()->text();
    QVERIFY2(progress.startsWith(QStringLiteral("Leaf\nlevel ")) &&
                 progress.contains(QStringLiteral("/6560")),
             qPrintable(progress));
    QTest::keyClick(&form, Qt::Key_P);
    QCOMPARE(form.learner()->button(Control::Pause)->text(), QStringLiteral("Go"));
    QCOMPARE(form.learner()->status()->text(), QStringLiteral("normal, paused"));
    QTest::keyClick(&form, Qt::Key_F1);
    auto* help = form.findChild<HelpDialog*>("Help");
    QVERIFY(help);
    QCOMPARE(help->windowTitle(), QStringLiteral("Help"));
    QVERIFY(help->keysText().startsWith(QStringLiteral("Mouse\n")));
    QVERIFY(help->keysText().contains(QStringLiteral("\n  P: Pause or resume the drawing\n")));
    QVERIFY(help->keysText().contains(QStringLiteral("\n  + or =: Faster\n")));
    QVERIFY(help->figuresText().startsWith(QStringLiteral("The figures and their recursion\n")));
    // Longer in English, it still fits the smallest screen the window is tested on.
    const QRect screen = help->screen()->availableGeometry();
    QVERIFY2(help->width() <= screen.width() && help->height() <= screen.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(help->width()).arg(help->height())));
    QStringList texts = textsOf(&form) + textsOf(help);
    texts << help->keysText() << help->figuresText();
    for (const QString& text : texts) {
        QVERIFY2(!text.contains(kChinese), qPrintable(text));
    }
    // The moire's progress line too.
    form.command()->click();
    QVERIFY(form.learner()->progress()->text().startsWith(QStringLiteral("Moiré\n")));
    form.close();
}

void TestForm1::writtenTextsInEveryLocale_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::newRow("LANG=C") << "LANG"
                            << "C";
    QTest::newRow("LANG=en_US.UTF-8") << "LANG"
                                      << "en_US.UTF-8";
    QTest::newRow("LANGUAGE=en") << "LANGUAGE"
                                 << "en";
    QTest::newRow("LC_ALL=en_GB.UTF-8") << "LC_ALL"
                                        << "en_GB.UTF-8";
}

// No locale chooses the language: without --language a process of its own under an English
// locale shows the texts as written.
void TestForm1::writtenTextsInEveryLocale() {
    QFETCH(QString, variable);
    QFETCH(QString, value);
    runInChild(QStringLiteral("1"), qPrintable(variable), value, "windowAsWritten");
}

// The child process of writtenTextsInEveryLocale: the command line read as the program reads it,
// and the window's texts exactly those of a window made here without any catalogue.
void TestForm1::windowAsWritten() {
    const Options options = Options::parse({QStringLiteral("fractal-figures")});
    QCOMPARE(options.action, Options::Action::Run);
    QVERIFY(options.language.isEmpty());
    QCOMPARE(form_->windowTitle(), QStringLiteral("分形图形演示"));
    QCOMPARE(form_->command()->text(), QStringLiteral("莫尔图案"));
    QCOMPARE(form_->learner()->status()->text(), QStringLiteral("速度：立即"));
    QCOMPARE(form_->picture()->hintLabel()->text(), QStringLiteral("请点击图片框"));
    QCOMPARE(QString::fromStdString(FigureHelp()).left(8), QStringLiteral("图形和它们的递归"));
    QCOMPARE(QCoreApplication::translate("Form1", "分形图形演示"), QStringLiteral("分形图形演示"));
}

void TestForm1::initialState() {
    const WindowState& s = form_->state();
    QCOMPARE(s.StyleTag, std::string("0"));
    QCOMPARE(s.Closing, Int16(0));
    // This is 0 until something is drawn and 1 after the C figure, so pressOnTheBorder can use it
    // as a second sign that no drawing took place.
    QCOMPARE(s.MinLength, Int16(0));
    QCOMPARE(s.ColorR, Int16(255));
    QCOMPARE(s.ColorG, Int16(255));
    QCOMPARE(s.ColorB, Int16(255));
    QCOMPARE(s.SnowflakeAngle, Int16(0));
    QVERIFY(form_->optStyle(0)->isChecked());
}

void TestForm1::optionClickRecordsStyleOnly() {
    // copy() takes the pixels themselves, so nothing drawn later can change the picture kept for
    // comparison.
    const QImage before = form_->picture()->canvas().image().copy();
    // The order begins away from the initial option 0 and never repeats a button, so each click is
    // a real change of the selection.
    for (int i : {3, 1, 4, 2, 0}) {
        QTest::mouseClick(form_->optStyle(i), Qt::LeftButton);
        QCOMPARE(form_->state().StyleTag, std::to_string(i));
        QVERIFY(form_->optStyle(i)->isChecked());
    }
    QCOMPARE(form_->picture()->canvas().image(), before);
}

void TestForm1::pressClearsAndDraws() {
    PictureBox* box = form_->picture();
    // The first press draws the C figure wherever it is.
    QTest::mousePress(box, Qt::LeftButton, {}, boxPoint(50, 50));
    QVERIFY(countOf(box->canvas().image(), kCCurve) > 1000);
    QCOMPARE(form_->state().MinLength, Int16(1));

    // Choosing another style leaves the C figure standing, as optionClickRecordsStyleOnly checks,
    // so it is the press after it that has to clear the picture.
    QTest::mouseClick(form_->optStyle(1), Qt::LeftButton);
    QTest::mousePress(box, Qt::LeftButton, {}, boxPoint(400, 500));
    const QImage& image = box->canvas().image();
    QCOMPARE(countOf(image, kCCurve), 0); // cleared first
    QVERIFY(countOf(image, kLeafGreen) > 1000);
}

void TestForm1::anyButtonDraws_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestForm1::anyButtonDraws() {
    QFETCH(Qt::MouseButton, button);
    PictureBox* box = form_->picture();
    QTest::mouseClick(form_->optStyle(1), Qt::LeftButton);
    QTest::mousePress(box, Qt::LeftButton, {}, boxPoint(300, 450));
    QTest::mouseRelease(box, Qt::LeftButton, {}, boxPoint(300, 450));
    const QImage left = box->canvas().image().copy();
    // Draws somewhere else in between. Without this the last comparison would also hold if the
    // press with the other button did nothing.
    QTest::mousePress(box, Qt::LeftButton, {}, boxPoint(100, 100));
    QTest::mouseRelease(box, Qt::LeftButton, {}, boxPoint(100, 100));
    QVERIFY(box->canvas().image() != left);
    // The same point with another button and Shift held has to give the same leaf, pixel for
    // pixel, so neither the button nor the modifier plays a part.
    QTest::mousePress(box, button, Qt::ShiftModifier, boxPoint(300, 450));
    QCOMPARE(box->canvas().image(), left);
}

void TestForm1::pressOnTheLabelReachesTheBox() {
    QLabel* label = form_->picture()->hintLabel();
    // The label's geometry is in the coordinates of the box. QRect(14, 10, 101, 17) has its centre
    // at (64, 18).
    const QPoint onLabel = label->geometry().center();
    QVERIFY(label->isVisible());
    // The press goes to the native window, so that Qt chooses the widget under the pointer. Sent
    // to the label or the box directly, it would not test whether the label lets presses through.
    QTest::mousePress(form_->window()->windowHandle(), Qt::LeftButton, {},
                      form_->picture()->mapTo(form_, onLabel));
    QVERIFY(countOf(form_->picture()->canvas().image(), kCCurve) > 1000);
}

void TestForm1::pressPositionInUserUnits() {
    // A leaf's first point is the rounded press position: 280 px of 561 is 399.29 units.
    QTest::mouseClick(form_->optStyle(1), Qt::LeftButton);
    PictureBox* box = form_->picture();
    // 210 px of 421 is 299.29 units, so the rounded position is (399, 299).
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(2 + 280, 2 + 210));
    const QPoint first = box->canvas().toPixel(399, 299);
    QCOMPARE(box->canvas().image().pixel(first), kLeafGreen);
}

void TestForm1::everyDrawnPixelIsShown_data() {
    QTest::addColumn<double>("ratio");
    for (const double ratio : {1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 3.0}) {
        QTest::addRow("%g", ratio) << ratio;
    }
}

// The box painted as a screen of that density shows it, into an image of device pixels:
// every pixel of the canvas lands on its own device pixel, none under the border, and the
// border closes round the picture without a gap.
void TestForm1::everyDrawnPixelIsShown() {
    QFETCH(double, ratio);
    // Read back like a canvas value this is 0xFF00FF, far above the highest value written below,
    // so an unpainted pixel cannot be taken for one of the canvas.
    constexpr QRgb kUnpainted = 0xFFFF00FF;
    // Starting at 0x100000 keeps black, which is 0, out of the canvas values. Even at ratio 3 the
    // canvas has only some 2.1 million pixels, so each gets a colour of its own within 24 bits.
    constexpr Color kFirst = 0x100000;
    PictureBox* box = form_->picture();
    // The label would paint its text over some of the pixels that are checked.
    box->hintLabel()->hide();
    RasterCanvas& canvas = box->canvas();
    // The ratio is set before the size is read, because the image of the canvas depends on it.
    canvas.setDevicePixelRatio(ratio);
    const int width = canvas.image().width();
    const int height = canvas.image().height();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            canvas.SetPixel(x, y, kFirst + x + y * width);
        }
    }
    // The device pixels wholly inside the box; one that it shares with its neighbour is not
    // the box's alone to paint.
    QImage shown(QSize(int(box->width() * ratio), int(box->height() * ratio)),
                 QImage::Format_RGB32);
    // At ratio 1.1 the box covers 621.5 x 467.5 device pixels, and the image is cut to 621 x 467.
    shown.fill(kUnpainted);
    shown.setDevicePixelRatio(ratio);
    box->render(&shown);

    const int origin = canvas.deviceOrigin();
    int misplaced = 0;
    int canvasPixelsOutside = 0;
    int gaps = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb rgb = shown.pixel(x, y);
            // Color has red in its lowest byte and blue in its highest, the reverse of QRgb, so
            // the channels are put back in that order before the index is worked out.
            const Color value = qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16;
            const int index = value - kFirst;
            const bool inside =
                x >= origin && y >= origin && x < origin + width && y < origin + height;
            if (inside) {
                // The index counts row by row: the device pixel 3 to the right of the origin and 2
                // below it has to show 3 + 2 * width.
                misplaced += index != (x - origin) + (y - origin) * width;
            } else {
                // Outside the canvas area two things can go wrong: a canvas pixel that strays
                // under the border, or a pixel that neither the border nor the canvas has painted.
                canvasPixelsOutside += index >= 0 && index < width * height;
                gaps += rgb == kUnpainted;
            }
        }
    }
    QCOMPARE(misplaced, 0);
    QCOMPARE(canvasPixelsOutside, 0);
    QCOMPARE(gaps, 0);
}

// The box is 565 x 425 with a 2-pixel border: the client area is x 2..562, y 2..422.
void TestForm1::pressOnTheBorder_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("draws");
    QTest::newRow("top-left corner") << QPoint(0, 0) << false;
    QTest::newRow("top-right corner") << QPoint(564, 0) << false;
    QTest::newRow("bottom-left corner") << QPoint(0, 424) << false;
    QTest::newRow("bottom-right corner") << QPoint(564, 424) << false;
    QTest::newRow("left side") << QPoint(1, 200) << false;
    QTest::newRow("top side") << QPoint(300, 1) << false;
    QTest::newRow("right side") << QPoint(563, 200) << false;
    QTest::newRow("bottom side") << QPoint(300, 423) << false;
    QTest::newRow("inner corner of the border") << QPoint(1, 1) << false;
    QTest::newRow("first client pixel") << QPoint(2, 2) << true;
    QTest::newRow("last client pixel") << QPoint(562, 422) << true;
}

void TestForm1::pressOnTheBorder() {
    QFETCH(QPoint, at);
    QFETCH(bool, draws);
    // The C figure is drawn wherever a press lands, so it shows whether the press was taken.
    PictureBox* box = form_->picture();
    // Sent by pressAt because (0, 0) is among the rows, and QTest would read that position as no
    // position at all.
    pressAt(box, at);
    if (draws) {
        QVERIFY(countOf(box->canvas().image(), kCCurve) > 1000);
    } else {
        QVERIFY(allWhite(box->canvas().image()));
        QCOMPARE(form_->state().MinLength, Int16(0));
    }
}

// The arrow keys walk the style table's tab order round (0, 1, 2, 4, 3 for the seed's five).
void TestForm1::arrowKeysFollowTabOrder_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("to");
    const auto order = StylesInTabOrder();
    for (int place = 0; place < kStyleCount; ++place) {
        const int from = order[place];
        const int next = order[(place + 1) % kStyleCount];
        const int previous = order[(place + kStyleCount - 1) % kStyleCount];
        QTest::addRow("down from %d", from) << from << "D" << next;
        QTest::addRow("right from %d", from) << from << "R" << next;
        QTest::addRow("up from %d", from) << from << "U" << previous;
        QTest::addRow("left from %d", from) << from << "L" << previous;
    }
    QTest::newRow("three downs from the C figure") << 0 << "DDD" << order[3];
    QTest::newRow("a down for every style comes round again")
        << 2 << QString(kStyleCount, 'D') << 2;
    QTest::newRow("down then up") << 4 << "DU" << 4;
}

void TestForm1::arrowKeysFollowTabOrder() {
    QFETCH(int, from);
    QFETCH(QString, keys);
    QFETCH(int, to);
    // The click is needed even for option 0, which is checked from the start, because it also
    // brings the focus to the button.
    QTest::mouseClick(form_->optStyle(from), Qt::LeftButton);
    QVERIFY(form_->optStyle(from)->hasFocus());
    const QImage before = form_->picture()->canvas().image().copy();
    for (const QChar key : keys) {
        const Qt::Key k = key == 'D'   ? Qt::Key_Down
                          : key == 'U' ? Qt::Key_Up
                          : key == 'L' ? Qt::Key_Left
                                       : Qt::Key_Right;
        // Each arrow moves the focus, so the next key goes to the widget that has it by then and
        // not to the button where the walk began.
        QTest::keyClick(QApplication::focusWidget(), k);
    }
    QVERIFY(form_->optStyle(to)->hasFocus());
    QVERIFY(form_->optStyle(to)->isChecked());
    QCOMPARE(form_->state().StyleTag, std::to_string(to));
    QCOMPARE(form_->picture()->canvas().image(), before);
}

void TestForm1::tabEntersAndLeavesAtTheCheckedButton() {
    // Option 3 is the last in the tab order, so entering the group at it shows that Tab goes to
    // the checked button and not to the first one.
    QTest::mouseClick(form_->optStyle(3), Qt::LeftButton);
    // The focus is set directly because a click on the box would draw.
    form_->picture()->setFocus();
    QTest::keyClick(form_->picture(), Qt::Key_Tab);
    QVERIFY(form_->optStyle(3)->hasFocus());
    QTest::keyClick(form_->optStyle(3), Qt::Key_Tab);
    QVERIFY(form_->command()->hasFocus());
    QTest::keyClick(form_->command(), Qt::Key_Backtab);
    QVERIFY(form_->optStyle(3)->hasFocus());
    QTest::keyClick(form_->optStyle(3), Qt::Key_Backtab);
    QVERIFY(form_->picture()->hasFocus());
    // Tab only moves the focus, and passing through the group four times leaves the chosen style
    // as it was.
    QCOMPARE(form_->state().StyleTag, std::string("3"));
}

// Events queued behind the close reach the hidden window; none of them starts anything.
void TestForm1::inputAfterCloseStartsNothing() {
    // Style 1 is chosen before the close, so the \"1\" expected below shows both that this click
    // was taken and that the later one on option 4 was not.
    QTest::mouseClick(form_->optStyle(1), Qt::LeftButton);
    QVERIFY(form_->close());
    PictureBox* box = form_->picture();
    pressAt(box, boxPoint(400, 500));
    // click() works on a hidden button too, so it is the window that has to turn the input away.
    form_->optStyle(4)->click();
    form_->command()->click();
    QVERIFY(allWhite(box->canvas().image()));
    QCOMPARE(form_->state().StyleTag, std::string("1"));
    QCOMPARE(form_->state().moireRuns, 0);
}

void TestForm1::closingSetsClosing() {
    QVERIFY(form_->close());
    QCOMPARE(form_->state().Closing, Int16(-1));
    QVERIFY(!form_->isVisible());
}

void TestForm1::accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QAccessible::Role>("role");
    // The drawing box is a canvas to a screen reader, not the bare frame that it is to Qt.
    QTest::newRow("Picture1") << "Picture1"
                              << "图片框" << QAccessible::Canvas;
    QTest::newRow("Frame1") << "Frame1"
                            << "选择式样：" << QAccessible::Grouping;
    QTest::newRow("optStyle0") << "optStyle0"
                               << "\"C\"图形" << QAccessible::RadioButton;
    QTest::newRow("optStyle2") << "optStyle2"
                               << "灌木丛" << QAccessible::RadioButton;
    QTest::newRow("optStyle4") << "optStyle4"
                               << "雪花" << QAccessible::RadioButton;
    QTest::newRow("Command1") << "Command1"
                              << "莫尔图案" << QAccessible::Button;
    QTest::newRow("Speed") << "Speed"
                           << "速度" << QAccessible::Slider;
    QTest::newRow("Pause") << "Pause"
                           << "暂停" << QAccessible::Button;
    QTest::newRow("Replay") << "Replay"
                            << "重放" << QAccessible::Button;
    QTest::newRow("StepStroke") << "StepStroke"
                                << "一笔" << QAccessible::Button;
    QTest::newRow("StepUnit") << "StepUnit"
                              << "一段" << QAccessible::Button;
}

void TestForm1::accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(QAccessible::Role, role);
    QWidget* w = form_->findChild<QWidget*>(name);
    QVERIFY(w);
    // Qt keeps and frees the interface, so the test does not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), accessibleName);
    QCOMPARE(iface->role(), role);
    // The name alone is not enough: each of these controls also has to have a description of more
    // than 4 characters.
    QVERIFY2(iface->text(QAccessible::Description).size() > 4, qPrintable(name));
}

// What a screen reader hears in a watching window, on a clock of the test's own: the window is
// a frame, the slider's value reads as its speed, the pause button is called what it shows, and
// the status and progress lines are called by their texts, which reach it at most once a second
// while a leaf is shown, and its end. Each change of a name is an event of its own to the
// assistive tools, which the test under AT-SPI receives.
void TestForm1::screenReaderHearsThePanel() {
    Form1 form(Player::Mode::Watching);
    auto now = PlayerClock::time_point(std::chrono::hours(1));
    form.player().setClock([&] { return now; });
    // The panel's names start over on the test's clock while it is not shown yet.
    form.learner()->refresh();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("分形图形演示"));
    LearnerPanel* learner = form.learner();
    QLabel* status = learner->status();
    QLabel* progress = learner->progress();
    QCOMPARE(progress->accessibleName(), QString::fromUtf8(kProgressName));
    QCOMPARE(status->accessibleName(), QStringLiteral("速度：正常"));

    QAccessibleInterface* speed = QAccessible::queryAccessibleInterface(learner->speed());
    QCOMPARE(speed->role(), QAccessible::Slider);
    QVERIFY(speed->valueInterface() && speed->textInterface());
    QCOMPARE(speed->valueInterface()->minimumValue().toInt(), 0);
    QCOMPARE(speed->valueInterface()->maximumValue().toInt(), kSpeedStepCount - 1);
    for (int step = 0; step < kSpeedStepCount; ++step) {
        now += Announcement::kInterval;
        speed->valueInterface()->setCurrentValue(step);
        const QString name = QString::fromUtf8(kSpeedSteps[std::size_t(step)].text);
        QCOMPARE(form.player().speedStep(), step);
        QCOMPARE(speed->valueInterface()->currentValue().toInt(), step);
        QCOMPARE(speed->text(QAccessible::Value), name);
        QCOMPARE(speed->textInterface()->text(0, -1), name);
        QCOMPARE(status->accessibleName(), QStringLiteral("速度：") + name);
    }
    // Two changes within a second: the second waits for the second's end.
    now += Announcement::kInterval;
    form.player().setSpeedStep(1);
    form.player().setSpeedStep(kNormalSpeedStep);
    QCOMPARE(status->text(), QStringLiteral("速度：正常"));
    QCOMPARE(status->accessibleName(), QStringLiteral("速度：慢"));
    now += Announcement::kInterval;
    learner->refresh();
    QCOMPARE(status->accessibleName(), QStringLiteral("速度：正常"));

    // A leaf, shown frame by frame: the progress line's first text is told at once, and then
    // its latest once a second.
    now += Announcement::kInterval;
    form.optStyle(1)->click();
    QTest::mouseClick(form.picture(), Qt::LeftButton, {}, boxPoint(400, 500));
    QVERIFY(progress->text().startsWith(QStringLiteral("树叶\n")));
    QCOMPARE(progress->accessibleName(), progress->text());
    const auto pressed = now;
    int told = 1;
    QString name = progress->accessibleName();
    while (form.player().active()) {
        now += box::kFrameTime;
        form.player().advance();
        if (progress->accessibleName() != name) {
            name = progress->accessibleName();
            QCOMPARE(name, progress->text());
            ++told;
        }
        if (now - pressed == 30 * box::kFrameTime) {
            QVERIFY(progress->text() != name);
            // Paused, the button is called what it shows; resumed, again.
            QPushButton* pause = learner->button(Control::Pause);
            QAccessibleInterface* button = QAccessible::queryAccessibleInterface(pause);
            pause->click();
            QCOMPARE(pause->text(), QString::fromUtf8(kResumeText));
            QCOMPARE(button->text(QAccessible::Name), QString::fromUtf8(kResumeText));
            pause->click();
            QCOMPARE(button->text(QAccessible::Name),
                     QString::fromUtf8(TextOf(Control::Pause).text));
        }
    }
    const auto shown = now - pressed;
    QVERIFY2(told >= 3 && told <= 1 + int(shown / Announcement::kInterval),
             qPrintable(QString::number(told)));
    // Its end, the empty line, is called by what the line is for within a second.
    QCOMPARE(progress->text(), QString());
    now += Announcement::kInterval;
    learner->refresh();
    QCOMPARE(progress->accessibleName(), QString::fromUtf8(kProgressName));
}

// A screen reader's toggle action on an option button chooses the style as a click does.
void TestForm1::styleToggledByAnAssistiveTool() {
    QAccessibleInterface* leaf = QAccessible::queryAccessibleInterface(form_->optStyle(1));
    QVERIFY(leaf->actionInterface());
    leaf->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(form_->optStyle(1)->isChecked());
    QCOMPARE(form_->state().StyleTag, std::string("1"));
}

// A leaf pressed in a shown window in watching mode, on a clock of the test's own, and that
// clock moved on by so many frames.
void watchLeaf(Form1& form, PlayerClock::time_point& now, int frames) {
    form.player().setClock([&now] { return now; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.optStyle(1)->click();
    QTest::mouseClick(form.picture(), Qt::LeftButton, {}, boxPoint(400, 500));
    for (int i = 0; i < frames; ++i) {
        now += box::kFrameTime;
        form.player().advance();
    }
}

void TestForm1::learnerControls_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("button");
    // What the player then says: paused, the speed step, the mode, whether it shows more.
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("speedStep");
    QTest::addColumn<QString>("status");
    const int normal = kNormalSpeedStep;
    QTest::newRow("P pauses") << "P"
                              << "" << true << normal << "速度：正常，暂停";
    QTest::newRow("the pause button pauses") << ""
                                             << "Pause" << true << normal << "速度：正常，暂停";
    QTest::newRow("S takes a stroke") << "S"
                                      << "" << true << normal << "速度：正常，暂停";
    QTest::newRow("the stroke button") << ""
                                       << "StepStroke" << true << normal << "速度：正常，暂停";
    QTest::newRow("Shift+S takes a branch") << "Shift+S"
                                            << "" << true << normal << "速度：正常，暂停";
    QTest::newRow("the branch button") << ""
                                       << "StepUnit" << true << normal << "速度：正常，暂停";
    QTest::newRow("O steps out") << "O"
                                 << "" << true << normal << "速度：正常，暂停";
    QTest::newRow("R replays") << "R"
                               << "" << false << normal << "速度：正常";
    QTest::newRow("the replay button") << ""
                                       << "Replay" << false << normal << "速度：正常";
    QTest::newRow("- slows down") << "-"
                                  << "" << false << normal - 1 << "速度：慢";
    QTest::newRow("+ speeds up") << "+"
                                 << "" << false << normal + 1 << "速度：快";
    QTest::newRow("= speeds up too") << "="
                                     << "" << false << normal + 1 << "速度：快";
    QTest::newRow("the keypad's - slows down") << "Num+-"
                                               << "" << false << normal - 1 << "速度：慢";
    QTest::newRow("the keypad's + speeds up") << "Num++"
                                              << "" << false << normal + 1 << "速度：快";
    QTest::newRow("Ctrl+I draws instantly") << "Ctrl+I"
                                            << "" << false << kInstantSpeedStep << "速度：立即";
}

// Each of the learner's controls, by its key and by a click, in a watching window two seconds
// into a leaf's showing: past its first call's own strokes, so that a step over the call that
// draws next still leaves more to show.
void TestForm1::learnerControls() {
    QFETCH(QString, key);
    QFETCH(QString, button);
    QFETCH(bool, paused);
    QFETCH(int, speedStep);
    QFETCH(QString, status);
    Form1 form(Player::Mode::Watching);
    auto now = PlayerClock::time_point(std::chrono::hours(1));
    watchLeaf(form, now, 120);
    if (QTest::currentTestFailed()) {
        return;
    }
    const std::size_t shown = form.player().shownOperations().size();
    const LearnerPanel* learner = form.learner();
    QVERIFY(learner->button(Control::Pause)->isEnabled());
    QVERIFY(learner->button(Control::Replay)->isEnabled());
    if (!key.isEmpty()) {
        QTest::keySequence(&form, QKeySequence(key));
    } else {
        QPushButton* b = form.findChild<QPushButton*>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QCOMPARE(form.player().paused(), paused);
    QCOMPARE(form.player().speedStep(), speedStep);
    QCOMPARE(learner->status()->text(), status);
    QCOMPARE(learner->speed()->value(), speedStep);
    QCOMPARE(learner->button(Control::Pause)->text(),
             QString::fromUtf8(paused ? kResumeText : TextOf(Control::Pause).text));
    if (key.startsWith("S") || key.startsWith("Shift") || key == "O" || button.startsWith("Step")) {
        // A step shows more, and then holds.
        const std::size_t stepped = form.player().shownOperations().size();
        QVERIFY(stepped > shown);
        now += 10 * box::kFrameTime;
        form.player().advance();
        QCOMPARE(form.player().shownOperations().size(), stepped);
    }
    if (key == "R" || button == "Replay") {
        // Shown again from its start: a clear and little else so far.
        QVERIFY(form.player().active());
        QVERIFY(form.player().shownOperations().size() < shown);
    }
    // Whatever the control, the picture ends as instant mode draws it, and the progress line is
    // empty then.
    form.player().finish();
    Form1 instant;
    instant.optStyle(1)->click();
    QTest::mouseClick(instant.picture(), Qt::LeftButton, {}, boxPoint(400, 500));
    QCOMPARE(form.picture()->canvas().image(), instant.picture()->canvas().image());
    QCOMPARE(learner->progress()->text(), QString());
    QVERIFY(!learner->button(Control::Pause)->isEnabled());
}

void TestForm1::speedSliderGoesWherePointed() {
    // A click on the slider's groove goes to the speed under the pointer; the ends are the
    // slowest and instant.
    QSlider* speed = form_->learner()->speed();
    // The clicks are 2 pixels from either end. On a slider 101 wide that is x = 2 for step 0 and x
    // = 99 for the instant speed.
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(2, speed->height() / 2));
    QCOMPARE(form_->player().speedStep(), 0);
    QCOMPARE(form_->player().mode(), Player::Mode::Watching);
    QCOMPARE(form_->learner()->status()->text(), QStringLiteral("速度：最慢"));
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(speed->width() - 2, speed->height() / 2));
    QCOMPARE(form_->player().speedStep(), kInstantSpeedStep);
    // The last step of the slider also changes the mode, and any step below it means watching.
    QCOMPARE(form_->player().mode(), Player::Mode::Instant);
    // And the keys of a focused slider step it.
    speed->setFocus();
    QTest::keyClick(speed, Qt::Key_Left);
    QCOMPARE(form_->player().speedStep(), kInstantSpeedStep - 1);
}

void TestForm1::helpIsShortAndNotModal() {
    QTest::keyClick(form_, Qt::Key_F1);
    auto* help = form_->findChild<HelpDialog*>("Help");
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowModality(), Qt::NonModal);
    const QString text = help->keysText();
    for (const ControlText& c : kControls) {
        if (c.keys[0] != nullptr) {
            QVERIFY2(text.contains(QString::fromLatin1(c.keys[0])), c.keys[0]);
        }
    }
    QVERIFY(text.contains(QStringLiteral("鼠标")));
    QVERIFY(text.endsWith(QStringLiteral(FRACTAL_VERSION)));
    // Beside the keys, the figures in the player's words, as the page shows them too.
    QCOMPARE(help->figuresText(), QString::fromStdString(FigureHelp()));
    // It fits on the smallest screen the window is tested on, every line of both columns shown
    // without scrolling.
    const QRect screen = help->screen()->availableGeometry();
    QVERIFY2(help->width() <= screen.width() && help->height() <= screen.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(help->width()).arg(help->height())));
    for (const char* name : {"HelpKeys", "HelpFigures"}) {
        auto* column = help->findChild<QLabel*>(QLatin1String(name));
        QVERIFY2(column->height() >= column->heightForWidth(column->width()) &&
                     column->height() >= column->minimumSizeHint().height(),
                 name);
    }
    QVERIFY(help->findChildren<QAbstractScrollArea*>().isEmpty());
    // The window still answers: a press draws while the help is open.
    form_->optStyle(1)->click();
    QTest::mouseClick(form_->picture(), Qt::LeftButton, {}, boxPoint(400, 500));
    QVERIFY(!allWhite(form_->picture()->canvas().image()));
    // A second F1 brings the same help back rather than another.
    help->close();
    QTest::keyClick(form_, Qt::Key_F1);
    QCOMPARE(form_->findChildren<HelpDialog*>().size(), 1);
    QVERIFY(help->isVisible());
    help->close();
}

void TestForm1::ctrlCCopiesThePicture() {
    QTest::mouseClick(form_->optStyle(4), Qt::LeftButton);
    QTest::mousePress(form_->picture(), Qt::LeftButton, {}, boxPoint(400, 500));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Emptied first, so that a picture left from earlier cannot pass for the copy.
    clipboard->clear();
    QTest::keyClick(form_, Qt::Key_C, Qt::ControlModifier);
    const QImage copied = clipboard->image();
    // A reference to the live canvas and not a snapshot: after the second press below it holds the
    // new drawing, which is why the clipboard then has to differ from it and still equal the first
    // copy.
    const QImage& drawn = form_->picture()->canvas().image();
    QCOMPARE(copied.size(), drawn.size());
    // The clipboard may give the image back in another pixel format, so it is converted before the
    // pixels are compared.
    QCOMPARE(copied.convertToFormat(drawn.format()), drawn);
    // The copy is a picture of that moment: drawing on afterwards leaves it alone.
    QTest::mousePress(form_->picture(), Qt::LeftButton, {}, boxPoint(100, 500));
    QVERIFY(clipboard->image().convertToFormat(drawn.format()) != drawn);
    QCOMPARE(clipboard->image().convertToFormat(drawn.format()),
             copied.convertToFormat(drawn.format()));
}

// While a figure is watched, the pen is drawn over the box where the player says it stands;
// never into the picture, which a copy takes and in which the figure ends as instant mode draws
// it; gone when the figure ends or instant mode is chosen.
void TestForm1::penMarksTheFigureOverThePicture() {
    Form1 form(Player::Mode::Watching);
    auto now = PlayerClock::time_point(std::chrono::hours(1));
    watchLeaf(form, now, 60);
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(form.player().active());
    const PenOverlay* overlay = form.penOverlay();
    const PenMarker pen = form.player().pen();
    QVERIFY(pen.shown);
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->pen(), pen);
    const QRect marker = overlay->markerRect();
    QVERIFY(marker.contains(form.picture()->pointOf(pen.x, pen.y).toPoint()));
    QVERIFY(form.picture()->rect().contains(marker));

    // On the screen the marker covers the picture; the picture itself, and its copy, have
    // none of it.
    const QImage& picture = form.picture()->canvas().image();
    const QImage withPen = form.picture()->grab().toImage();
    form.penOverlay()->hide();
    const QImage without = form.picture()->grab().toImage();
    form.penOverlay()->show();
    QVERIFY(withPen.copy(marker) != without.copy(marker));
    QImage outside = withPen;
    QPainter(&outside).drawImage(marker.topLeft(), without.copy(marker));
    QCOMPARE(outside, without);
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(picture.format()), picture);

    // Instant mode ends the showing: no pen, and the figure as instant mode draws it.
    form.toggleShowingMode();
    QVERIFY(!form.player().pen().shown);
    QVERIFY(!overlay->isVisible());
    Form1 instant;
    instant.optStyle(1)->click();
    QTest::mouseClick(instant.picture(), Qt::LeftButton, {}, boxPoint(400, 500));
    QCOMPARE(form.picture()->canvas().image(), instant.picture()->canvas().image());
}

// Pointing at a drawn stroke lights the call that drew it over the box and names it in the
// progress line; the pointer resting where it pressed lights nothing. The picture, its copy and
// the trace tool's picture of the same press stay the same, lit or not; leaving the box or
// choosing a style puts the light out.
void TestForm1::pointingLightsTheCallOverThePicture_data() {
    QTest::addColumn<bool>("watching");
    QTest::newRow("drawn at once") << false;
    QTest::newRow("watched, paused") << true;
}

// A move of the pointer with no button held, as the window system reports it.
void movePointer(Form1& form, QWidget* over, QPoint at) {
    QTest::mouseMove(form.windowHandle(), over->mapTo(&form, at));
}

void TestForm1::pointingLightsTheCallOverThePicture() {
    QFETCH(bool, watching);
    Form1 form(watching ? Player::Mode::Watching : Player::Mode::Instant);
    auto now = PlayerClock::time_point(std::chrono::hours(1));
    form.player().setClock([&now] { return now; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.optStyle(1)->click();
    PictureBox* box = form.picture();
    const QPoint pressed = boxPoint(400, 500);
    QTest::mouseClick(box, Qt::LeftButton, {}, pressed);
    if (watching) {
        for (int i = 0; i < 40; ++i) {
            now += box::kFrameTime;
            form.player().advance();
        }
        form.player().setPaused(true);
        QVERIFY(form.player().active());
    }
    const HighlightOverlay* highlight = form.highlightOverlay();
    QLabel* progress = form.learner()->progress();
    const QString normal = progress->text();
    const std::size_t shown = form.player().figureShown();

    // Where the press was, nothing is lit.
    movePointer(form, box, pressed);
    QVERIFY(!form.player().pointing());
    QVERIFY(!highlight->isVisible());
    QCOMPARE(progress->text(), normal);

    // A few pixels up the leaf's rib the first call is lit, the whole leaf drawn so far.
    const QImage picture = box->canvas().image().copy();
    const QPoint onRib = pressed - QPoint(0, 6);
    movePointer(form, box, onRib);
    QVERIFY(form.player().pointing());
    QVERIFY(highlight->isVisible());
    QVERIFY(highlight->litRect().contains(onRib));
    QVERIFY2(progress->text().startsWith(QStringLiteral("树叶\n第 1 层\n调用 ")),
             qPrintable(progress->text()));
    QCOMPARE(form.player().figureShown(), shown);
    const CallOverlay& overlay = form.player().pointedOverlay();
    const QImage& lit = highlight->image();
    QCOMPARE(lit.width(), overlay.bounds.x1 - overlay.bounds.x0 + 1);
    int litPixels = 0;
    for (int y = 0; y < lit.height(); ++y) {
        for (int x = 0; x < lit.width(); ++x) {
            const bool on = lit.pixel(x, y) == kCallHighlightPixel;
            litPixels += on;
            QCOMPARE(on, overlay.litAt(overlay.bounds.x0 + x, overlay.bounds.y0 + y));
        }
    }
    QVERIFY(litPixels > 100);
    // The first call has drawn all there is: exactly the picture's pixels other than white are
    // lit, as on the page.
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            wrong += (picture.pixel(x, y) != 0xFFFFFFFFu) != overlay.litAt(x, y);
        }
    }
    QCOMPARE(wrong, 0);
    if (!watching) {
        QCOMPARE(progress->text(), QStringLiteral("树叶\n第 1 层\n调用 6560 笔"));
    }

    // On the screen the lit pixels cover the figure; the picture, its copy and the trace
    // tool's picture of the press have none of them.
    const QImage withLight = box->grab().toImage();
    QCOMPARE(box->canvas().image(), picture);
    if (!watching) {
        QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(picture.format()), picture);
        const QPointF at = userUnitsOf(pressed - QPoint(2, 2), picture.size());
        QString error;
        const QImage traced = tracedPicture("style 1\npress " + QByteArray::number(at.x(), 'g', 9) +
                                                " " + QByteArray::number(at.y(), 'g', 9) + "\n",
                                            &error);
        QVERIFY2(!traced.isNull(), qPrintable(error));
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), traced);
        // The copy still lit: a copy is no reason to put the light out.
        QVERIFY(form.player().pointing());
    }

    // Leaving the box puts the light out and gives the progress line back; so does a style.
    movePointer(form, form.frame(), QPoint(5, 5));
    QVERIFY(!form.player().pointing());
    QVERIFY(!highlight->isVisible());
    QCOMPARE(progress->text(), normal);
    const QImage without = box->grab().toImage();
    QVERIFY(withLight != without);
    movePointer(form, box, onRib);
    QVERIFY(highlight->isVisible());
    form.optStyle(2)->click();
    QVERIFY(!highlight->isVisible());
    QCOMPARE(progress->text(), normal);
}

void TestForm1::screenScaledBelowOne_data() {
    // Kept as text because the same characters go into the environment variable and into the
    // expected error line.
    QTest::addColumn<QString>("factor");
    QTest::newRow("50%") << "0.5";
    QTest::newRow("75%") << "0.75";
}

// The toolkit cannot paint below a device pixel ratio of 1. In a process of its own whose
// screen is scaled below 100%, made as the program makes it, the window falls back to 1 with
// one line on standard error, and then shows, pixel for pixel, what this one shows.
void TestForm1::screenScaledBelowOne() {
    QFETCH(QString, factor);
    QCOMPARE(form_->devicePixelRatioF(), 1.0);
    const QList<QImage> pictures = windowPictures(*form_);
    QCOMPARE(pictures.size(), 4);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int i = 0; i < pictures.size(); ++i) {
        QVERIFY(pictures[i].save(dir.filePath(QStringLiteral("%1.png").arg(i))));
    }

    QString err;
    runInChild(factor, kReferenceVariable, dir.path(), "windowAsAtRatioOne", &err);
    if (QTest::currentTestFailed()) {
        return;
    }
    const QString line = "fractal-figures: the toolkit cannot paint at a device pixel ratio of " +
                         factor + ", below 1; the window is drawn at 1\n";
    QVERIFY2(err.count(line) == 1 && err.count("fractal-figures:") == 1, qPrintable(err));
}

// The child process of screenScaledBelowOne.
void TestForm1::windowAsAtRatioOne() {
    const QString reference = qEnvironmentVariable(kReferenceVariable);
    // In an ordinary run of all the tests the variable is not set and there is nothing to compare
    // with.
    if (reference.isEmpty()) {
        QSKIP("run by screenScaledBelowOne, in a process of its own");
    }
    QCOMPARE(Application::lowestScreenRatio(), 1.0);
    QCOMPARE(form_->devicePixelRatioF(), 1.0);
    QCOMPARE(form_->picture()->canvas().devicePixelRatio(), 1.0);
    const QList<QImage> pictures = windowPictures(*form_);
    QCOMPARE(pictures.size(), 4);
    for (int i = 0; i < pictures.size(); ++i) {
        // The names are the ones screenScaledBelowOne saved: the index in the list, with .png.
        const QImage expected(QDir(reference).filePath(QStringLiteral("%1.png").arg(i)));
        // Both sides are brought to one format, since an image read from a file need not have the
        // format it was saved from.
        QCOMPARE(pictures[i].convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
    }
}

void TestForm1::pressesAtOtherDensities_data() {
    QTest::addColumn<QString>("factor");
    for (const char* factor : {"1", "2", "1.5", "1.25", "1.75", "3"}) {
        QTest::newRow(factor) << factor;
    }
}

// The toolkit hands a widget its pointer's position rounded to whole logical pixels, which at a
// density above 1 is another device pixel, and at any density the next pixel for a pointer
// past a pixel's middle. In a process of its own at that scale factor, presses at exact
// positions inside device pixels land on those pixels.
void TestForm1::pressesAtOtherDensities() {
    QFETCH(QString, factor);
    runInChild(factor, kPressScaleVariable, factor, "pressesAtThisDensity");
}

// The child process of pressesAtOtherDensities.
void TestForm1::pressesAtThisDensity() {
    const QString factor = qEnvironmentVariable(kPressScaleVariable);
    if (factor.isEmpty()) {
        QSKIP("run by pressesAtOtherDensities, in a process of its own");
    }
    const double ratio = factor.toDouble();
    QCOMPARE(form_->devicePixelRatioF(), ratio);

    // A box of its own, a whole number of device pixels into its window at every density
    // tried, at every column and row of the picture and on the border round it, at a pixel's
    // corner, its middle and just before the next pixel.
    QWidget holder;
    holder.resize(600, 450);
    auto* box = new PictureBox(&holder);
    box->move(4, 8);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    QCOMPARE(box->canvas().devicePixelRatio(), ratio);
    const QSize size = box->canvas().image().size();
    const QPointF corner = QPointF(box->pos()) * ratio +
                           QPointF(box->canvas().deviceOrigin(), box->canvas().deviceOrigin());
    QList<QPoint> pixels;
    for (int x = -1; x <= size.width(); ++x) {
        pixels << QPoint(x, size.height() / 2 | 1);
    }
    for (int y = -1; y <= size.height(); ++y) {
        pixels << QPoint(size.width() / 2 | 1, y);
    }
    const int outer = -box->canvas().deviceOrigin();
    pixels << QPoint(outer, outer) << QPoint(size.width(), size.height()) << QPoint(-1, -1);
    // Under the hint, which leaves its presses to the box.
    const QPoint hint = box->hintLabel()->geometry().center();
    pixels << (QPointF(hint) * ratio).toPoint() + QPoint(outer, outer);
    QSignalSpy presses(box, &PictureBox::pressed);
    QStringList wrong;
    for (const QPoint& pixel : pixels) {
        const bool inside = QRect(QPoint(0, 0), size).contains(pixel);
        for (const double within : {0.0, 0.5, 0.9}) {
            presses.clear();
            pressAtDevicePoint(holder.windowHandle(), corner + pixel + QPointF(within, within));
            const QPointF wanted = userUnitsOf(pixel, size);
            const bool right = inside ? presses.size() == 1 &&
                                            presses[0][0].toFloat() == float(wanted.x()) &&
                                            presses[0][1].toFloat() == float(wanted.y())
                                      : presses.isEmpty();
            if (!right) {
                wrong << QStringLiteral("(%1, %2) + %3: %4")
                             .arg(pixel.x())
                             .arg(pixel.y())
                             .arg(within)
                             .arg(presses.isEmpty() ? QStringLiteral("no press")
                                                    : QStringLiteral("press at %1, %2")
                                                          .arg(presses[0][0].toFloat(), 0, 'g', 9)
                                                          .arg(presses[0][1].toFloat(), 0, 'g', 9));
            }
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size()) + " presses went wrong, " +
                                         wrong.mid(0, 5).join("; ")));

    // In the window, leaves pressed in the middle of odd pixels and of the last column and row
    // draw what the trace tool draws for those pixels at that scale.
    QTest::mouseClick(form_->optStyle(1), Qt::LeftButton);
    RasterCanvas& canvas = form_->picture()->canvas();
    const QSize shown = canvas.image().size();
    const QPointF shownCorner = QPointF(form_->picture()->pos()) * ratio +
                                QPointF(canvas.deviceOrigin(), canvas.deviceOrigin());
    const int lastX = shown.width() - 1;
    const int lastY = shown.height() - 1;
    for (const QPoint pixel : {QPoint(301, 301), QPoint(lastX, 201), QPoint(301, lastY),
                               QPoint(lastX, lastY), QPoint(0, lastY)}) {
        pressAtDevicePoint(form_->windowHandle(), shownCorner + pixel + QPointF(0.5, 0.5));
        const QPointF at = userUnitsOf(pixel, shown);
        const QByteArray script = "style 1\npress " + QByteArray::number(at.x(), 'g', 9) + " " +
                                  QByteArray::number(at.y(), 'g', 9) + "\n";
        QString error;
        const QImage traced = tracedPicture(script, ratio, &error);
        QVERIFY2(!traced.isNull(), qPrintable(error));
        const QImage drawn = canvas.image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(drawn.size(), traced.size());
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                differing += drawn.pixel(x, y) != traced.pixel(x, y);
            }
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("a leaf at (%1, %2): %3 pixels differ")
                                                .arg(pixel.x())
                                                .arg(pixel.y())
                                                .arg(differing)));
    }
}

// Centred where the window fits; at the top-left corner of the available area of a screen too
// small for it, where the box and the style selector can still be reached.
void TestForm1::placement_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("topLeft");
    // Half of the space left over on each axis: (1280 - 674) / 2 = 303 and (1024 - 426) / 2 = 299.
    QTest::newRow("1280 x 1024") << QRect(0, 0, 1280, 1024) << QPoint(303, 299);
    // The offset of the available area is added: 24 + (1000 - 426) / 2 = 311.
    QTest::newRow("below a panel") << QRect(0, 24, 1280, 1000) << QPoint(303, 311);
    QTest::newRow("a second screen") << QRect(1280, 0, 1024, 768) << QPoint(1455, 171);
    QTest::newRow("exactly the window") << QRect(0, 0, 674, 426) << QPoint(0, 0);
    QTest::newRow("640 x 480") << QRect(0, 0, 640, 480) << QPoint(0, 0);
    QTest::newRow("320 x 200") << QRect(0, 0, 320, 200) << QPoint(0, 0);
    // If one side does not fit, both coordinates go to the corner. The height alone would have
    // given y = 299 here.
    QTest::newRow("high enough, too narrow") << QRect(0, 0, 640, 1024) << QPoint(0, 0);
    QTest::newRow("wide enough, too low, beside another screen")
        << QRect(1920, 30, 1024, 400) << QPoint(1920, 30);
}

void TestForm1::placement() {
    QFETCH(QRect, available);
    QFETCH(QPoint, topLeft);
    const QSize frame(674, 426);
    const QPoint at = Form1::placement(frame, available);
    QCOMPARE(at, topLeft);
    const QRect placed(at, frame);
    // Checks the rule itself beside the numbers of the row: the window lies wholly in the
    // available area or starts at its corner.
    QCOMPARE(available.contains(placed) || placed.topLeft() == available.topLeft(), true);
}

// An empty refusal means that the screen is accepted. The rows stand on both sides of each limit:
// the colour depth, the size of the window and the memory.
void TestForm1::screenRefusal_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("memory");
    QTest::addColumn<QString>("refusal");
    // A double, so that products such as 1024 * kGigabyte do not overflow an int.
    constexpr double kGigabyte = 1 << 30;
    QTest::newRow("24 bits") << 24 << 1.0 << kGigabyte << "";
    QTest::newRow("15 bits") << 15 << 1.0 << kGigabyte << "";
    QTest::newRow("8 bits") << 8 << 1.0 << kGigabyte
                            << "the screen has 8 bits per pixel; the window needs at least 15";
    QTest::newRow("ratio 7") << 24 << 7.0 << kGigabyte << "";
    // 674 * 48 = 32352 still fits under 32767, while 49 in the next row gives 33026.
    QTest::newRow("ratio 48, the widest window") << 24 << 48.0 << 64 * kGigabyte << "";
    QTest::newRow("ratio 49") << 24 << 49.0 << 64 * kGigabyte
                              << "at a device pixel ratio of 49 the window would be 33026 x "
                                 "20874 pixels, larger than a window can be (32767)";
    // The size refuses this screen however much memory there is.
    QTest::newRow("ratio 100, with memory to spare")
        << 24 << 100.0 << 1024 * kGigabyte
        << "at a device pixel ratio of 100 the window would be 67400 x 42600 pixels, larger "
           "than a window can be (32767)";
    QTest::newRow("ratio 10 in 150 MB")
        << 24 << 10.0 << 150.0 * (1 << 20)
        << "at a device pixel ratio of 10 the window's pictures need 200 MB, more than the 150 MB "
           "of memory there is";
    QTest::newRow("ratio 1.5 in 2 MB")
        << 24 << 1.5 << 2.0 * (1 << 20)
        << "at a device pixel ratio of 1.5 the window's pictures need 4 MB, more than the 2 MB "
           "of memory there is";
}

void TestForm1::screenRefusal() {
    QFETCH(int, depth);
    QFETCH(double, ratio);
    QFETCH(double, memory);
    QFETCH(QString, refusal);
    // The leading :: is needed because the test function of the same name hides the free function
    // inside the class.
    QCOMPARE(QString::fromStdString(::screenRefusal(depth, ratio, memory)), refusal);
}

// The program itself refuses such a screen at start, with one line and status 1, before it
// takes the memory: at a scale factor of 100 it used to fill 9 GB.
void TestForm1::startRefused_data() {
    QTest::addColumn<QString>("scale");
    // In bytes, with 0 for no limit.
    QTest::addColumn<qulonglong>("dataLimit");
    QTest::addColumn<QString>("line");
    // Only the beginning of the expected line, since startRefused compares with startsWith.
    QTest::newRow("scale factor 100")
        << "100" << 0ULL
        << "fractal-figures: cannot start: at a device pixel ratio of 100 the window would be "
           "67400 x 42600 pixels";
    QTest::newRow("scale factor 10 in 150 MB")
        << "10" << (150ULL << 20)
        << "fractal-figures: cannot start: at a device pixel ratio of 10 the window's pictures "
           "need 200 MB, more than the 150 MB";
}

void TestForm1::startRefused() {
    QFETCH(QString, scale);
    QFETCH(qulonglong, dataLimit);
    QFETCH(QString, line);
#if defined(__SANITIZE_ADDRESS__)
    // Only the row with a limit is left out, and the other one still runs under the sanitizer.
    if (dataLimit != 0) {
        QSKIP("the sanitizer's shadow memory does not fit under a data limit");
    }
#endif
    // A runtime folder of its own, without which Qt says it made one.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    // Set here as well, so that the program does not need a display whatever platform the test
    // itself was started on.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_SCALE_FACTOR", scale);
    program.setProcessEnvironment(environment);
    if (dataLimit != 0) {
        // The modifier runs in the child process before the program is loaded, so the limit holds
        // for the program and not for this test.
        program.setChildProcessModifier([dataLimit] {
            const rlimit limit{rlim_t(dataLimit), rlim_t(dataLimit)};
            setrlimit(RLIMIT_DATA, &limit);
        });
    }
    program.start(qEnvironmentVariable("FRACTAL_BIN") + "/fractal-figures", {});
    QVERIFY(program.waitForStarted());
    // A program that accepted the screen would go on running with its window open. It is killed
    // before the failure is reported, so that it does not outlive the test.
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("the program started instead of refusing the screen");
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // Skipping empty parts drops the piece after the last line break, which would otherwise count
    // as a second line.
    const QStringList lines =
        QString::fromUtf8(program.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // Any other message would break this count, which is why the program gets its own runtime
    // folder above.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(line), qPrintable(lines[0]));
}

// Made as the program makes it, so that a screen scaled below 100% is brought to 1 first.
int main(int argc, char* argv[]) {
    Application app(argc, argv);
    app.raiseRatiosBelowOne();
    // Fonts are measured at 96 dots per inch whatever the screen reports, so the checks that texts
    // fit do not depend on the machine.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestForm1 test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, app.argc(), app.argv());
}
#include "tst_form1.moc"
