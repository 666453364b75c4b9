#include "StatusIcon.h"

#include "PanelTheme.h"
#include "SymbolIcons.h"

#include <QFont>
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
    // A halo keeps the digits readable over the pin and over any tray background.
    const bool dark = PanelTheme::appearance() == PanelTheme::Appearance::dark;
    const QColor halo = dark ? QColor(0, 0, 0, 200) : QColor(255, 255, 255, 220);
    painter.setPen(QPen(halo, qMax(1.5, font.pixelSize() / 5.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);
    painter.restore();
}

QPixmap renderAt(const StatusItemAppearance &appearance, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QColor tint = StatusIcon::tintColor(appearance.tint);
    const QString symbol = symbolName(appearance.symbol);
    const auto weight = appearance.symbol == StatusItemAppearance::Symbol::pinFill
                            ? SymbolIcons::Weight::semibold
                            : SymbolIcons::Weight::regular;
    const QRectF whole(0, 0, side, side);
    if (appearance.compactText.isEmpty()) {
        SymbolIcons::paint(painter, whole, symbol, tint, side / SymbolIcons::boxSize(1.0), weight);
        return pixmap;
    }

    const qreal pinSide = side * 0.66;
    SymbolIcons::paint(painter, QRectF(0, 0, pinSide, pinSide), symbol, tint,
                       pinSide / SymbolIcons::boxSize(1.0), weight);
    if (appearance.compactText.front().isDigit()) {
        drawCompactText(painter, whole, appearance.compactText, tint);
    } else {
        // A mark such as the ghost keeps its own colours.
        QFont font;
        font.setPixelSize(qMax(7, qRound(side * 0.5)));
        painter.setFont(font);
        painter.drawText(whole, Qt::AlignRight | Qt::AlignBottom, appearance.compactText);
    }
    return pixmap;
}

} // namespace

namespace StatusIcon {

QColor tintColor(StatusItemAppearance::Tint tint)
{
    switch (tint) {
    case StatusItemAppearance::Tint::label:
        return PanelTheme::primary();
    case StatusItemAppearance::Tint::green:
        return PanelTheme::green();
    case StatusItemAppearance::Tint::orange:
        return PanelTheme::orange();
    case StatusItemAppearance::Tint::pink:
        return PanelTheme::pink();
    }
    return PanelTheme::primary();
}

QIcon render(const StatusItemAppearance &appearance)
{
    QIcon icon;
    for (int side : sizes)
        icon.addPixmap(renderAt(appearance, side));
    return icon;
}

} // namespace StatusIcon
