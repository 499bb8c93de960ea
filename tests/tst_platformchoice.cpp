// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The choice between the native Wayland client and an X11 client through XWayland: the rule,
// and the environment it is read from, against small compositors of the test's own.
#include "window/platformchoice.h"
#include "window/waylandprobe.h"

#include <QTemporaryDir>
#include <QTest>

#include <wayland-server.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

Q_DECLARE_METATYPE(PlatformChoice::Platform)

namespace {

using Platform = PlatformChoice::Platform;

constexpr char kSocket[] = "fractal-figures-test-wayland";
constexpr int kDispatchMilliseconds = 20;

// A compositor that announces only the globals it is told to; nothing ever binds them.
const wl_interface kDecorationInterface = {"zxdg_decoration_manager_v1", 1, 0, nullptr, 0, nullptr};
const wl_interface kOtherInterface = {"wl_seat", 1, 0, nullptr, 0, nullptr};

class Compositor {
public:
    Compositor(const std::string& runtimeDir, bool decorations) {
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        display_ = wl_display_create();
        listening_ = wl_display_add_socket(display_, kSocket) == 0;
        wl_global_create(display_, &kOtherInterface, 1, nullptr, nullptr);
        if (decorations) {
            wl_global_create(display_, &kDecorationInterface, 1, nullptr, nullptr);
        }
        thread_ = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(display_);
            while (!stop_) {
                wl_event_loop_dispatch(loop, kDispatchMilliseconds);
                wl_display_flush_clients(display_);
            }
        });
    }
    ~Compositor() {
        stop_ = true;
        thread_.join();
        // A probe that has hung up may not have been dispatched yet: its client goes too.
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
    }
    bool listening() const { return listening_; }

private:
    wl_display* display_ = nullptr;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Sets the variables for one case and puts back those of the process afterwards.
class Environment {
public:
    Environment() {
        for (const char* name : kNames) {
            if (const char* value = std::getenv(name)) {
                saved_.push_back({name, std::string(value)});
            } else {
                saved_.push_back({name, std::nullopt});
            }
            unsetenv(name);
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

private:
    static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                             "DISPLAY", "XDG_RUNTIME_DIR"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

QByteArray platformVariable() {
    const char* value = std::getenv("QT_QPA_PLATFORM");
    return value ? QByteArray(value) : QByteArray("(unset)");
}

} // namespace

class TestPlatformChoice : public QObject {
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void apply_data();
    void apply();
    void handedSocket();
};

void TestPlatformChoice::choose_data() {
    QTest::addColumn<bool>("given");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("decorations");
    QTest::addColumn<bool>("x11");
    QTest::addColumn<Platform>("platform");
    QTest::addColumn<QByteArray>("list");
    // The user's QT_QPA_PLATFORM or -platform wins over every finding.
    QTest::newRow("given, decorations left to the client, XWayland")
        << true << true << false << true << Platform::Toolkit << QByteArray();
    QTest::newRow("given, server-side decorations")
        << true << true << true << false << Platform::Toolkit << QByteArray();
    // With no compositor to reach Qt's own choice stands: X11, or its message of no display.
    QTest::newRow("no compositor, an X server")
        << false << false << false << true << Platform::Toolkit << QByteArray();
    QTest::newRow("no compositor, no X server")
        << false << false << false << false << Platform::Toolkit << QByteArray();
    // A compositor that draws the decorations leaves out the maximise button itself.
    QTest::newRow("server-side decorations, XWayland")
        << false << true << true << true << Platform::Wayland << QByteArray("wayland;xcb");
    QTest::newRow("server-side decorations, no X server")
        << false << true << true << false << Platform::Wayland << QByteArray("wayland;xcb");
    // GNOME's and weston's: through XWayland where it is there, else Qt's decoration.
    QTest::newRow("decorations left to the client, XWayland")
        << false << true << false << true << Platform::X11 << QByteArray("xcb;wayland");
    QTest::newRow("decorations left to the client, no X server")
        << false << true << false << false << Platform::Wayland << QByteArray("wayland;xcb");
}

void TestPlatformChoice::choose() {
    QFETCH(bool, given);
    QFETCH(bool, wayland);
    QFETCH(bool, decorations);
    QFETCH(bool, x11);
    QFETCH(Platform, platform);
    QFETCH(QByteArray, list);
    const Platform chosen = PlatformChoice::choose({given, wayland, decorations, x11});
    QCOMPARE(chosen, platform);
    QCOMPARE(QByteArray(PlatformChoice::platformList(chosen)), list);
}

void TestPlatformChoice::apply_data() {
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<bool>("option"); // Qt's -platform on the command line
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<int>("compositor"); // 0 none, 1 without decorations, 2 with
    QTest::addColumn<QByteArray>("platform");
    const QByteArray none;
    const QByteArray socket(kSocket);
    const QByteArray xwayland(":0");
    QTest::newRow("an X11 session")
        << none << false << none << xwayland << 0 << QByteArray("(unset)");
    QTest::newRow("a compositor that has gone")
        << none << false << socket << xwayland << 0 << QByteArray("(unset)");
    QTest::newRow("no server-side decorations, XWayland")
        << none << false << socket << xwayland << 1 << QByteArray("xcb;wayland");
    QTest::newRow("no server-side decorations, an empty DISPLAY")
        << none << false << socket << QByteArray("") << 1 << QByteArray("wayland;xcb");
    QTest::newRow("server-side decorations, XWayland")
        << none << false << socket << xwayland << 2 << QByteArray("wayland;xcb");
    QTest::newRow("the user's QT_QPA_PLATFORM")
        << QByteArray("wayland") << false << socket << xwayland << 1 << QByteArray("wayland");
    QTest::newRow("the user's -platform")
        << none << true << socket << xwayland << 1 << QByteArray("(unset)");
}

// The probe connects to the compositor named, reads its globals, and the choice is set for Qt.
void TestPlatformChoice::apply() {
    QFETCH(QByteArray, given);
    QFETCH(bool, option);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, display);
    QFETCH(int, compositor);
    QFETCH(QByteArray, platform);
    const Environment environment;
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    std::optional<Compositor> server;
    if (compositor != 0) {
        server.emplace(runtime.path().toStdString(), compositor == 2);
        QVERIFY(server->listening());
    }
    if (!given.isEmpty()) {
        setenv("QT_QPA_PLATFORM", given.constData(), 1);
    }
    if (!waylandDisplay.isEmpty()) {
        setenv("WAYLAND_DISPLAY", waylandDisplay.constData(), 1);
    }
    setenv("DISPLAY", display.constData(), 1);
    PlatformChoice::apply(option);
    QCOMPARE(platformVariable(), platform);
}

// A socket handed over in WAYLAND_SOCKET can be connected to once only: it is left to Qt.
void TestPlatformChoice::handedSocket() {
    const Environment environment;
    int ends[2];
    QCOMPARE(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    setenv("WAYLAND_SOCKET", std::to_string(ends[0]).c_str(), 1);
    setenv("WAYLAND_DISPLAY", kSocket, 1);
    setenv("DISPLAY", ":0", 1);
    const WaylandProbe::Result found = WaylandProbe::probe();
    QVERIFY(!found.reachable);
    QCOMPARE(PlatformChoice::apply(), Platform::Toolkit);
    QVERIFY(std::getenv("WAYLAND_SOCKET") != nullptr);
    QVERIFY(fcntl(ends[0], F_GETFD) != -1);
    close(ends[0]);
    close(ends[1]);
}

QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
