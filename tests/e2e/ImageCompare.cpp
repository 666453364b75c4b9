// Compares pictures taken from the screen, for the end-to-end checks that look at what the user sees.
//   kestrane_image_compare same A.png B.png        the two pictures match: at most 1 % of the pixels
//                                                  differ by more than 24 in a colour channel
//   kestrane_image_compare differ A.png B.png      they do not match in that sense
//   kestrane_image_compare filled A.png X Y W H B.png
//                                                  every pixel of the rectangle is within 12 of the first
//                                                  pixel of B (a pixel of the desktop, away from windows)
// Exit status 0 when the claim holds, 1 when not (with the figures on stderr), 2 on a usage error.
#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int channelDistance(QRgb a, QRgb b)
{
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QImage load(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        std::fprintf(stderr, "kestrane_image_compare: cannot read %s\n", qPrintable(path));
    return image.convertToFormat(QImage::Format_RGB32);
}

// Font hinting and the text cursor's blink change a few pixels between two pictures of the same thing.
bool match(const QImage &a, const QImage &b)
{
    if (a.size() != b.size()) {
        std::fprintf(stderr, "sizes differ: %dx%d and %dx%d\n", a.width(), a.height(), b.width(), b.height());
        return false;
    }
    constexpr int kTolerance = 24;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (channelDistance(a.pixel(x, y), b.pixel(x, y)) > kTolerance)
                ++differing;
        }
    }
    const qint64 total = qint64(a.width()) * a.height();
    std::fprintf(stderr, "%lld of %lld pixels differ\n", static_cast<long long>(differing),
                 static_cast<long long>(total));
    return differing * 100 <= total;
}

bool filled(const QImage &image, const QRect &area, QRgb desktop)
{
    if (!image.rect().contains(area)) {
        std::fprintf(stderr, "the rectangle must lie in the picture\n");
        return false;
    }
    // A neighbouring window's soft shadow may reach into the rectangle, a few steps of colour.
    constexpr int kTolerance = 12;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb seen = image.pixel(x, y);
            if (channelDistance(seen, desktop) > kTolerance) {
                std::fprintf(stderr, "pixel %d,%d is #%06x where the desktop is #%06x\n", x, y,
                             seen & 0xFFFFFF, desktop & 0xFFFFFF);
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString command = arguments.value(0);
    if ((command == u"same" || command == u"differ") && arguments.size() == 3) {
        const QImage a = load(arguments.at(1));
        const QImage b = load(arguments.at(2));
        if (a.isNull() || b.isNull())
            return 2;
        return match(a, b) == (command == u"same") ? 0 : 1;
    }
    if (command == u"filled" && arguments.size() == 7) {
        const QImage image = load(arguments.at(1));
        const QImage desktop = load(arguments.at(6));
        if (image.isNull() || desktop.isNull())
            return 2;
        const QRect area(arguments.at(2).toInt(), arguments.at(3).toInt(), arguments.at(4).toInt(),
                         arguments.at(5).toInt());
        return filled(image, area, desktop.pixel(0, 0)) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: kestrane_image_compare same|differ A.png B.png\n"
                         "       kestrane_image_compare filled A.png X Y WIDTH HEIGHT DESKTOP.png\n");
    return 2;
}
