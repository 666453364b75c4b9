#include "PanelFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QStringList families()
{
    // Noto Sans CJK carries Latin, kana and kanji in every weight, so a mixed title keeps one face. The
    // desktop's font serves only when neither is installed: as a second family it would double the fallback
    // lists Qt works out for every font, while a glyph the Japanese face lacks still comes from fontconfig's
    // fallbacks, which begin with the desktop's sans-serif face.
    static const QStringList list = [] {
        QStringList result;
        const QStringList installed = QFontDatabase::families();
        for (const QString &name : {u"Noto Sans CJK JP"_s, u"Noto Sans JP"_s}) {
            if (installed.contains(name))
                result.append(name);
        }
        if (result.isEmpty())
            result.append(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        return result;
    }();
    return list;
}

} // namespace

namespace PanelFonts {

QFont withEmoji(QFont font)
{
    static const bool installed = QFontDatabase::hasFamily(u"Noto Color Emoji"_s);
    if (installed)
        font.setFamilies(font.families() << u"Noto Color Emoji"_s);
    return font;
}

QFont system(qreal pixels, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(families());
    const qreal whole = std::round(pixels);
    if (std::abs(whole - pixels) < 0.01) {
        font.setPixelSize(static_cast<int>(whole));
    } else {
        const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        font.setPointSizeF(pixels * 72.0 / dpi);
    }
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QFont rounded(qreal pixels, QFont::Weight weight)
{
    return system(pixels, weight);
}

QFont caption(QFont::Weight weight)
{
    return system(10, weight);
}
QFont caption2(QFont::Weight weight)
{
    return system(10, weight);
}
QFont headline()
{
    return system(13, QFont::Bold);
}

QFont tracked(QFont font, qreal pixels)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, pixels);
    return font;
}

qreal emSize(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return font.pointSizeF() * dpi / 72.0;
}

qreal lineHeight(const QFont &font)
{
    return std::ceil(emSize(font) * 1.25);
}

qreal baseline(const QFont &font)
{
    // A CJK em square reaches 0.88 em above the baseline and 0.12 em below it.
    const qreal em = emSize(font);
    return (lineHeight(font) - em) / 2.0 + em * 0.88;
}

} // namespace PanelFonts
