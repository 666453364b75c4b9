// Saves a rectangle of the X screen as a PNG: what an end-to-end check or `make run` without a display shows
// of the application. The rectangle is taken from the screen, not from one window, so rounded corners and
// shaped edges come out as they are seen.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 6) {
        std::fprintf(stderr, "usage: kestrane_screen_snapshot X Y WIDTH HEIGHT OUT.png\n");
        return 2;
    }
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = arguments.at(i + 1).toInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "kestrane_screen_snapshot: not a number: %s\n",
                         qPrintable(arguments.at(i + 1)));
            return 2;
        }
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap picture = screen->grabWindow(0, values[0], values[1], values[2], values[3]);
    if (picture.isNull() || !picture.save(arguments.at(5), "PNG")) {
        std::fprintf(stderr, "kestrane_screen_snapshot: could not write %s\n", qPrintable(arguments.at(5)));
        return 1;
    }
    return 0;
}
