// The yardstick of the start-up benchmark: a bare Qt window of the main window's size, shown as
// soon as the application exists, with the same probe that reports Velthar's first show.

#include <QApplication>
#include <QWidget>

#include "FirstShowProbe.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstShowProbe::installIfAsked(app);
    QWidget window;
    window.resize(960, 600);
    window.setWindowTitle(QStringLiteral("Velthar"));
    window.show();
    return app.exec();
}
