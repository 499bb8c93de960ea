// Starts the program: one window, shown, then the event loop.
#include "form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("fractal-figures");

    // On the stack: a close during a moire run must leave the window alive until every
    // run has returned.
    Form1 form;
    form.show();
    return app.exec();
}
