// Starts the program: one window, shown, then the event loop.
#include "form1.h"
#include "rastercanvas.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <new>
#include <optional>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("fractal-figures");
    // Links the window to its desktop entry, whose icon the desktop shows for it.
    QGuiApplication::setDesktopFileName("org.example.FractalFigures");
    QApplication::setWindowIcon(QIcon(":/icons/org.example.FractalFigures-64.png"));

    // On the stack: a close during a moire run must leave the window alive until every
    // run has returned. Without the drawing box's picture there is no window to show.
    std::optional<Form1> form;
    try {
        form.emplace();
    } catch (const ImageAllocationError& e) {
        std::fprintf(stderr, "fractal-figures: cannot start: %s\n", e.what());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "fractal-figures: cannot start: not enough memory\n");
        return 1;
    }
    form->show();
    return app.exec();
}
