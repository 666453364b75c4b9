// The yardstick of the start-up comparison: the least a Qt Widgets program does to put a window of the
// panel's size on screen. By default it shows one label with the first line the panel shows on a first
// start, in Qt's default font, and so pays what every window with that text pays before it is mapped: the
// font discovery and the faces that lay the line out (the default face, and a Japanese one for the kana and
// kanji). With --latin the label reads "Bare Window"; with --empty it shows nothing at all.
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
    const QStringList arguments = QCoreApplication::arguments();
    if (!arguments.contains(u"--empty"_s)) {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(
            new QLabel(arguments.contains(u"--latin"_s) ? u"Bare Window"_s : u"今やることをここに固定"_s));
    }
    window.resize(344, 500);
    window.show();
    return application.exec();
}
