#include "StatusIcon.h"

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
        // A mark such as the ghost keeps its own colours.
        QFont font;
        font.setPixelSize(qMax(7, qRound(side * 0.5)));
        painter.setFont(font);
        painter.drawText(whole, Qt::AlignRight | Qt::AlignBottom, appearance.compactText);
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
    // On a dark tray the system's dark-appearance colours; on a light one their high-contrast light forms;
    // the middle ones have a relative luminance between 0.21 and 0.27.
    const Shades shades = [tint]() -> Shades {
        switch (tint) {
        case Tint::label:
            break;
        case Tint::green:
            return {qRgb(48, 209, 88), qRgb(36, 138, 61), qRgb(32, 149, 64)};
        case Tint::orange:
            return {qRgb(255, 159, 10), qRgb(201, 52, 0), qRgb(224, 106, 0)};
        case Tint::pink:
            return {qRgb(255, 55, 95), qRgb(211, 15, 69), qRgb(240, 58, 106)};
        }
        return {qRgb(242, 242, 247), qRgb(28, 28, 30), qRgb(128, 128, 128)};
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
    QIcon icon;
    for (int side : sizes)
        icon.addPixmap(renderAt(appearance, scheme, side));
    return icon;
}

} // namespace StatusIcon
