// The yardstick of the start-up comparison: the least a Qt Widgets program does to put a window of the
// panel's size on screen.
#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(u"Bare Window"_s);
    window.resize(344, 500);
    window.show();
    return application.exec();
}
