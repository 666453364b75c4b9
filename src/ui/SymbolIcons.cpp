#include "SymbolIcons.h"

#include "DebugLog.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QResource>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    const char *systemName;
    char16_t codepoint;
    SymbolIcons::Style style;
};

using SymbolIcons::Style;

// Codepoints of the Material Icons font. Where the font only has a filled form, the hollow symbol strokes
// the filled glyph's contour.
const Entry kTable[] = {
    // Header: countdown and icon strip
    {"play.fill", 0xe037, Style::filled},
    {"pause.fill", 0xe034, Style::filled},
    {"forward.end.fill", 0xe044, Style::filled},
    {"arrow.counterclockwise", 0xe042, Style::filled},
    {"shield", 0xe9e0, Style::outlined},
    {"shield.fill", 0xe9e0, Style::filled},
    {"square.3.stack.3d", 0xe53b, Style::outlined},
    {"square.3.stack.3d.top.fill", 0xe53b, Style::filled},
    {"list.bullet", 0xe241, Style::filled},
    {"rectangle.compress.vertical", 0xe5d6, Style::filled},
    {"square.grid.2x2", 0xe9b0, Style::filled},
    {"square.grid.2x2.fill", 0xf088, Style::filled},
    {"arrow.uturn.backward", 0xe166, Style::filled},
    {"arrow.uturn.forward", 0xe15a, Style::filled},
    {"hourglass", 0xea5b, Style::filled},
    {"wand.and.stars", 0xe663, Style::filled},
    {"brain.head.profile", 0xea4a, Style::filled},
    {"gearshape", 0xe8b8, Style::filled},
    // NOW card, composer, task rows
    {"checkmark", 0xe5ca, Style::filled},
    {"checkmark.circle", 0xe92d, Style::filled},
    {"checkmark.circle.fill", 0xe86c, Style::filled},
    {"circle", 0xe836, Style::filled},
    {"trash", 0xe92e, Style::filled},
    {"plus.circle", 0xe148, Style::filled},
    {"plus.circle.fill", 0xe147, Style::filled},
    {"list.bullet.indent", 0xe23e, Style::filled},
    {"pin", 0xf10d, Style::outlined},
    {"pin.fill", 0xf10d, Style::filled},
    {"pin.circle.fill", 0xf10d, Style::enclosed},
    {"arrow.turn.down.right", 0xe5da, Style::filled},
    {"line.3.horizontal", 0xe5d2, Style::filled},
    {"chevron.right", 0xe5cc, Style::filled},
    {"pencil", 0xe3c9, Style::filled},
    {"plus.rectangle.on.folder", 0xe2cc, Style::filled},
    {"tray", 0xe156, Style::filled},
    {"leaf", 0xea35, Style::outlined},
    {"leaf.fill", 0xea35, Style::filled},
    // Quadrants, board, drag preview, inbox
    {"exclamationmark.triangle.fill", 0xe002, Style::filled},
    {"calendar", 0xe935, Style::filled},
    {"bolt.fill", 0xea0b, Style::filled},
    {"arrow.down.doc", 0xe2c4, Style::filled},
    {"arrow.up.and.down.and.arrow.left.and.right", 0xe89f, Style::filled},
    {"tray.and.arrow.down.fill", 0xe168, Style::filled},
    {"xmark", 0xe5cd, Style::filled},
    // Settings and AI chat windows
    {"arrow.up.arrow.down", 0xe8d5, Style::filled},
    {"paperplane.fill", 0xe163, Style::filled},
    {"minus.circle", 0xe15d, Style::filled},
    {"plus.app", 0xe146, Style::filled},
    {"link", 0xe157, Style::filled},
    {"key", 0xe73c, Style::filled},
    {"app", 0xe835, Style::filled},
    {"scope", 0xe1b3, Style::filled},
    {"sparkles", 0xe65f, Style::filled},
};

const QHash<QString, SymbolIcons::Glyph> &table()
{
    static const QHash<QString, SymbolIcons::Glyph> map = [] {
        QHash<QString, SymbolIcons::Glyph> result;
        for (const Entry &entry : kTable)
            result.insert(QString::fromLatin1(entry.systemName), {entry.codepoint, entry.style});
        return result;
    }();
    return map;
}

// The glyph outline at a reference em size; scaled when drawn, so one path serves every size.
constexpr qreal kReferenceEm = 96.0;
// A symbol of N points is drawn with an em of N * kEmPerPoint: the font's glyphs fill 20 of 24 em units,
// while a symbol of N points is a little wider than N.
constexpr qreal kEmPerPoint = 1.2;

// The embedded font read directly, never through the font database: a system font of the same family name
// (another version with other codepoints) cannot take its place, and no font discovery runs for it.
const QRawFont &iconFont()
{
    static const QRawFont font = [] {
        // The resource is stored uncompressed, so this wraps the data compiled into the program, no copy.
        const QResource resource(u":/kestrane/fonts/MaterialIcons-Regular.ttf"_s);
        QRawFont result;
        if (resource.isValid())
            result.loadFromData(resource.uncompressedData(), kReferenceEm, QFont::PreferNoHinting);
        if (!result.isValid())
            DebugLog::ui().error(u"icon font could not be loaded"_s);
        return result;
    }();
    return font;
}

const QPainterPath &referencePath(char16_t codepoint)
{
    static QHash<char16_t, QPainterPath> cache;
    auto it = cache.find(codepoint);
    if (it == cache.end()) {
        QPainterPath path;
        const QRawFont &font = iconFont();
        const QList<quint32> glyphs =
            font.isValid() ? font.glyphIndexesForString(QString(QChar(codepoint))) : QList<quint32>();
        if (glyphs.size() == 1 && glyphs.constFirst() != 0)
            path = font.pathForGlyph(glyphs.constFirst());
        path.setFillRule(Qt::WindingFill);
        it = cache.insert(codepoint, path);
    }
    return *it;
}

qreal strokeForWeight(SymbolIcons::Weight weight)
{
    // Extra outline, in reference-em units, that thickens the font's single weight.
    switch (weight) {
    case SymbolIcons::Weight::regular:
        return 0.0;
    case SymbolIcons::Weight::medium:
        return 1.5;
    case SymbolIcons::Weight::semibold:
        return 3.0;
    case SymbolIcons::Weight::bold:
        return 4.5;
    case SymbolIcons::Weight::heavy:
        return 6.0;
    }
    return 0.0;
}

void paintGlyph(QPainter &painter, const QRectF &box, const SymbolIcons::Glyph &glyph, const QColor &color,
                qreal pointSize, SymbolIcons::Weight weight)
{
    const QPainterPath &path = referencePath(glyph.codepoint);
    const QRectF bounds = path.boundingRect();
    const qreal em = pointSize * kEmPerPoint;
    const qreal scale = em / kReferenceEm;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());

    if (glyph.style == Style::enclosed) {
        // The disc is the em's content circle; the glyph inside it shrinks so a margin of the disc remains.
        const qreal radius = em * 20.0 / 24.0 / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(0, 0), radius, radius);
        painter.scale(scale * 0.58, scale * 0.58);
        painter.translate(-bounds.center());
        painter.setBrush(QColor(255, 255, 255, color.alpha()));
        painter.drawPath(path);
        painter.restore();
        return;
    }

    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    const qreal extra = strokeForWeight(weight);
    if (glyph.style == Style::outlined) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, 14.0 + 2.0 * extra, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Stroking straddles the contour; clip to the glyph so the outline stays inside the filled shape.
        painter.setClipPath(path);
        painter.drawPath(path);
    } else {
        painter.setPen(extra > 0 ? QPen(color, extra, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                                 : QPen(Qt::NoPen));
        painter.setBrush(color);
        painter.drawPath(path);
    }
    painter.restore();
}

} // namespace

namespace SymbolIcons {

std::optional<Glyph> glyph(const QString &systemName)
{
    const auto it = table().constFind(systemName);
    if (it == table().cend())
        return std::nullopt;
    return *it;
}

QStringList systemNames()
{
    QStringList names;
    for (const Entry &entry : kTable)
        names.append(QString::fromLatin1(entry.systemName));
    return names;
}

qreal boxSize(qreal pointSize)
{
    return pointSize * kEmPerPoint;
}

void paint(QPainter &painter, const QRectF &box, const QString &systemName, const QColor &color,
           qreal pointSize, Weight weight)
{
    const std::optional<Glyph> found = glyph(systemName);
    if (!found) {
        DebugLog::ui().debug(u"no icon for symbol "_s + systemName);
        return;
    }
    paintGlyph(painter, box, *found, color, pointSize, weight);
}

QPixmap pixmap(const QString &systemName, const QColor &color, qreal pointSize, Weight weight,
               qreal devicePixelRatio)
{
    const int side = static_cast<int>(std::ceil(boxSize(pointSize)));
    QPixmap result(QSize(side, side) * devicePixelRatio);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, QRectF(0, 0, side, side), systemName, color, pointSize, weight);
    return result;
}

QIcon icon(const QString &systemName, const QColor &color, qreal pointSize)
{
    QIcon result;
    for (qreal ratio : {1.0, 2.0})
        result.addPixmap(pixmap(systemName, color, pointSize, Weight::regular, ratio));
    return result;
}

} // namespace SymbolIcons
