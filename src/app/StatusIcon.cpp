#include "StatusIcon.h"

#include "DeferredIconEngine.h"
#include "SymbolIcons.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// Trays ask for different sizes (embedded trays mostly 22 to 24, StatusNotifier hosts up to 64).
constexpr int sizes[] = {16, 22, 24, 32, 48, 64};

QString symbolName(StatusItemAppearance::Symbol symbol)
{
    return symbol == StatusItemAppearance::Symbol::pinFill ? u"pin.fill"_s : u"pin.circle.fill"_s;
}

void drawCompactText(QPainter &painter, const QRectF &box, const QString &text, const QColor &color)
{
    QFont font;
    font.setPixelSize(qMax(7, qRound(box.height() * 0.56)));
    font.setWeight(QFont::Bold);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    // Bottom right, shrunk when a wide text would not fit.
    const qreal scale = qMin(1.0, box.width() * 0.8 / bounds.width());
    painter.save();
    painter.translate(box.right() - bounds.width() * scale - bounds.left() * scale,
                      box.bottom() - bounds.bottom() * scale);
    painter.scale(scale, scale);
    // The pin is cut away around the digits, so they stand apart from it in the tray's own colour, whatever
    // that colour is.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(
        QPen(Qt::black, qMax(1.5, font.pixelSize() / 5.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPath(path);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);
    painter.restore();
}

// A mark such as the ghost keeps its own colours, which are light: a ring in the tint around it keeps its
// outline readable on a light bar as well as a dark one. The mark is cut to its ink and scaled, so it sits
// one pixel inside the icon's edges with room for the ring.
void drawRingedMark(QPainter &painter, int side, const QString &mark, const QColor &tint)
{
    QImage large(128, 128, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    {
        QPainter markPainter(&large);
        QFont font;
        font.setPixelSize(96);
        markPainter.setFont(font);
        markPainter.drawText(large.rect(), Qt::AlignCenter, mark);
    }
    QRect ink;
    for (int y = 0; y < large.height(); ++y) {
        for (int x = 0; x < large.width(); ++x) {
            if (qAlpha(large.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
        }
    }
    if (ink.isEmpty())
        return;
    const int markSide = qMax(6, qRound(side * 0.6));
    const QImage glyph =
        large.copy(ink).scaled(markSide, markSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPoint origin(side - 1 - glyph.width(), side - 1 - glyph.height());

    QImage ring(side, side, QImage::Format_ARGB32_Premultiplied);
    ring.fill(Qt::transparent);
    const QRgb solid = qRgba(tint.red(), tint.green(), tint.blue(), 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            bool covered = false;
            for (int dy = -1; dy <= 1 && !covered; ++dy) {
                for (int dx = -1; dx <= 1 && !covered; ++dx) {
                    const QPoint near = QPoint(x + dx, y + dy) - origin;
                    covered = glyph.rect().contains(near) && qAlpha(glyph.pixel(near)) > 32;
                }
            }
            if (covered)
                ring.setPixel(x, y, solid);
        }
    }
    painter.drawImage(0, 0, ring);
    painter.drawImage(origin, glyph);
}

// The symbol as a template: drawn in black, its light inner parts (the pin inside the disc) become holes, and
// what remains is filled with the tint, so the tray's own colour shows through the holes as in a menu bar.
QImage templateSymbol(const QString &symbol, SymbolIcons::Weight weight, const QColor &tint, int side,
                      qreal symbolSide)
{
    QImage black(side, side, QImage::Format_ARGB32);
    black.fill(Qt::transparent);
    {
        QPainter painter(&black);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcons::paint(painter, QRectF(0, 0, symbolSide, symbolSide), symbol, Qt::black,
                           symbolSide / SymbolIcons::boxSize(1.0), weight);
    }
    QImage out(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(black.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const qreal coverage = qAlpha(in[x]) / 255.0 * (1.0 - qGray(in[x]) / 255.0);
            line[x] = qRgba(tint.red(), tint.green(), tint.blue(), qRound(coverage * tint.alpha()));
        }
    }
    return out;
}

QPixmap renderAt(const StatusItemAppearance &appearance, StatusIcon::Scheme scheme, int side)
{
    const QColor tint = StatusIcon::tintColor(appearance.tint, scheme);
    const QString symbol = symbolName(appearance.symbol);
    const auto weight = appearance.symbol == StatusItemAppearance::Symbol::pinFill
                            ? SymbolIcons::Weight::semibold
                            : SymbolIcons::Weight::regular;
    const qreal pinSide = appearance.compactText.isEmpty() ? side : side * 0.66;
    QImage image = templateSymbol(symbol, weight, tint, side, pinSide);
    if (appearance.compactText.isEmpty())
        return QPixmap::fromImage(image);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF whole(0, 0, side, side);
    if (appearance.compactText.front().isDigit()) {
        drawCompactText(painter, whole, appearance.compactText, tint);
    } else {
        drawRingedMark(painter, side, appearance.compactText, tint);
    }
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

namespace StatusIcon {

QColor tintColor(StatusItemAppearance::Tint tint, Scheme scheme)
{
    using Tint = StatusItemAppearance::Tint;
    struct Shades
    {
        QRgb dark;
        QRgb light;
        QRgb either;
    };
    // The desktop's appearance does not tell the colour of its bar (GNOME's top bar is black in either, a
    // panel may follow a theme of its own), so every shade keeps 3:1 against black, white and the usual
    // dark and light panel greys (xfce4-panel's #353535, GTK's #f6f5f4): a relative luminance between
    // 0.21 and 0.27. Within that band a dark desktop gets the lighter shades (0.26), a light one the deeper
    // ones (0.22), and no preference the middle (0.24).
    const Shades shades = [tint]() -> Shades {
        switch (tint) {
        case Tint::label:
            break;
        case Tint::green:
            return {qRgb(37, 160, 68), qRgb(34, 148, 63), qRgb(35, 154, 65)};
        case Tint::orange:
            return {qRgb(203, 119, 0), qRgb(189, 110, 0), qRgb(196, 115, 0)};
        case Tint::pink:
            return {qRgb(255, 66, 102), qRgb(246, 43, 82), qRgb(255, 48, 87)};
        }
        return {qRgb(140, 140, 140), qRgb(130, 130, 130), qRgb(135, 135, 135)};
    }();
    switch (scheme) {
    case Scheme::dark:
        return QColor(shades.dark);
    case Scheme::light:
        return QColor(shades.light);
    case Scheme::unknown:
        break;
    }
    return QColor(shades.either);
}

QIcon render(const StatusItemAppearance &appearance, Scheme scheme)
{
    // Six sizes take a few milliseconds at start, before the panel is up, for a tray that may not be there
    // or not ask yet: they are drawn when the icon is first used.
    return QIcon(new DeferredIconEngine([appearance, scheme] {
        QIcon icon;
        for (int side : sizes)
            icon.addPixmap(renderAt(appearance, scheme, side));
        return icon;
    }));
}

} // namespace StatusIcon
