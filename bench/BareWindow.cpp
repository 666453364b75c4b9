// The yardstick of the start-up comparison: the least a Qt Widgets program does to put a window of the
// panel's size on screen. By default it shows one line of text, and so pays what every window with text
// pays before it is mapped: the font discovery and one face loaded to lay the label out. With --empty it
// shows nothing at all.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(u"Bare Window"_s);
    if (!QCoreApplication::arguments().contains(u"--empty"_s)) {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(u"Bare Window"_s));
    }
    window.resize(344, 500);
    window.show();
    return application.exec();
}
