// Starts the program: one window, shown, then the event loop.
#include "window/form1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("fractal-figures");
    // Links the window to its desktop entry, whose icon the desktop shows for it.
    QGuiApplication::setDesktopFileName("org.example.FractalFigures");
    QApplication::setWindowIcon(QIcon(":/icons/org.example.FractalFigures-64.png"));

    // On the stack: a close during a moire run must leave the window alive until every
    // run has returned.
    Form1 form;
    form.show();
    return app.exec();
}
