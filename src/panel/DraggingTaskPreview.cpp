/*
 * Paints a dragged task as a raised card and sizes the widget around it. Setting the task or the
 * frame runs the same geometry step, which wraps the title to find the height the card needs.
 * Measuring and painting share the title's width and line breaking, so both work from the same
 * rules. A fade value drives the opacity, and its change handler hides the widget once a fade-out
 * has reached zero.
 */
#include "DraggingTaskPreview.h"

#include "AnimatedValue.h"
#include "PanelFonts.h"
#include "PanelMotion.h"
#include "PanelPainting.h"
#include "PanelTheme.h"
#include "ShownText.h"
#include "SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kHorizontalPadding = 8;
constexpr qreal kVerticalPadding = 7;
constexpr qreal kSpacing = 7;
constexpr qreal kCornerRadius = 8;
constexpr qreal kGripSize = 10;
constexpr qreal kCircleSize = 14;
constexpr qreal kMoveSize = 10;
constexpr qreal kMinimumGap = 4;
constexpr qreal kScale = 1.02;
constexpr qreal kOpacity = 0.94;
// The widest shadow layer grows by half this radius, 6 pixels, and lies 6 lower, so it reaches 12
// below the card and 6 beside it. Larger values here need a larger shadowRoom, or the widget's
// edge cuts the shadow.
constexpr int kShadowRadius = 12;
constexpr qreal kShadowOffset = 6;
constexpr qreal kShadowOpacity = 0.24;

QFont titleFont()
{
    return PanelFonts::system(13, QFont::Medium);
}

} // namespace

DraggingTaskPreview::DraggingTaskPreview(QWidget *parent)
    : QWidget(parent)
    , m_fade(new AnimatedValue(0.0, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    connect(m_fade, &AnimatedValue::valueChanged, this, [this] {
        // A fade-in also passes through zero at its start, so the value alone is not enough:
        // without the m_shown test the card could be hidden as it appears.
        if (!m_shown && m_fade->value() <= 0.0)
            hide();
        update();
    });
    hide();
}

void DraggingTaskPreview::setTask(const TaskItem &task)
{
    m_task = task;
    // The new title may wrap to another number of lines, so the height is worked out again from
    // the last frame. With no frame set yet this places nothing.
    setCardFrame(m_frame);
    update();
}

qreal DraggingTaskPreview::titleWidth(int cardWidth) const
{
    // Apart from the three symbol boxes this takes 44 pixels: 16 of padding, 21 for three spacings
    // and 7 for the gap. The result is kept at 1 or more, so a very narrow card still gives the
    // text layout a positive width.
    const qreal fixed = 2 * kHorizontalPadding + SymbolIcons::boxSize(kGripSize) +
                        SymbolIcons::boxSize(kCircleSize) + SymbolIcons::boxSize(kMoveSize) + 3 * kSpacing +
                        std::max(kSpacing, kMinimumGap);
    return std::max<qreal>(cardWidth - fixed, 1);
}

QStringList DraggingTaskPreview::titleLines(int cardWidth) const
{
    QStringList lines;
    if (m_task.title.isEmpty())
        return lines;
    const qreal width = titleWidth(cardWidth);
    QString text = ShownText::forLines(m_task.title, 2);
    // Within one QTextLayout a line separator forces a break and a newline does not.
    text.replace(u'\n', QChar::LineSeparator);
    const QFont font = titleFont();
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<std::pair<int, int>> ranges;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < std::min<qsizetype>(ranges.size(), 2); ++i) {
        // With three or more wrapped lines, the second is rebuilt from everything after the first
        // and then elided, so the ellipsis stands for all the text left out. With exactly two,
        // both are drawn as they were wrapped.
        if (i == 1 && ranges.size() > 2) {
            QString rest = text.mid(ranges.at(i).first).simplified();
            rest.replace(QChar::LineSeparator, u' ');
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
        } else {
            lines.append(text.mid(ranges.at(i).first, ranges.at(i).second).trimmed());
        }
    }
    return lines;
}

int DraggingTaskPreview::cardHeightForWidth(int width) const
{
    const QFontMetricsF metrics(titleFont());
    // An empty title has no lines but still reserves the height of one, so the card does not
    // collapse.
    const qsizetype lines = std::max<qsizetype>(titleLines(width).size(), 1);
    const qreal content = std::max(lines * metrics.lineSpacing(), SymbolIcons::boxSize(kCircleSize));
    return static_cast<int>(std::ceil(content + 2 * kVerticalPadding));
}

void DraggingTaskPreview::setCardFrame(const QRectF &frame)
{
    // Kept even when empty, because setTask repeats the placement from it; an empty frame leaves
    // the geometry as it is.
    m_frame = frame;
    if (frame.isEmpty())
        return;
    const qreal height = std::max<qreal>(frame.height(), cardHeightForWidth(static_cast<int>(frame.width())));
    const QRectF card(frame.topLeft(), QSizeF(frame.width(), height));
    // Rounded outwards to whole pixels before the margins are added. A 300 by 40 frame at (20,
    // 100) whose title fits gives a widget of 328 by 70 at (6, 90).
    setGeometry(card.toAlignedRect().marginsAdded(shadowRoom));
}

QRectF DraggingTaskPreview::cardFrame() const
{
    return QRectF(geometry().marginsRemoved(shadowRoom));
}

void DraggingTaskPreview::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    // Set before the animation starts, since the fade's change handler reads it to decide whether
    // zero means hide.
    m_shown = shown;
    if (shown) {
        show();
        raise();
    }
    m_fade->animateTo(shown ? 1.0 : 0.0, PanelMotion::easeOut(0.12));
}

void DraggingTaskPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(kOpacity * m_fade->value());
    const QRectF card = QRectF(rect()).marginsRemoved(QMarginsF(shadowRoom));
    // Scales about the card's centre: at 1.02 a card 300 wide gains 3 pixels on each side, which
    // the margins around it absorb.
    painter.translate(card.center());
    painter.scale(kScale, kScale);
    painter.translate(-card.center());

    // A soft shadow from stacked, widening layers: dense under the card, fading out over its radius.
    const qreal layerAlpha = 1.0 - std::pow(1.0 - kShadowOpacity, 1.0 / kShadowRadius);
    const QRectF shadow = card.translated(0, kShadowOffset);
    // Growth runs from 6 down to -5, so the centre lies under all twelve layers and the rim under
    // one. Each layer has an alpha of about 0.023, and twelve of them stacked reach 0.24.
    for (int i = kShadowRadius; i >= 1; --i) {
        const qreal grow = i - kShadowRadius / 2.0;
        PanelPainting::roundedRect(painter, shadow.adjusted(-grow, -grow, grow, grow),
                                   kCornerRadius + std::max(grow, 0.0),
                                   QColor::fromRgbF(0, 0, 0, static_cast<float>(layerAlpha)));
    }
    PanelPainting::roundedRect(painter, card, kCornerRadius, PanelTheme::opaqueMaterial());
    PanelPainting::roundedRect(painter, card, kCornerRadius, PanelTheme::regularMaterial(),
                               PanelTheme::withOpacity(PanelTheme::accent(), 0.5));

    const QRectF content =
        card.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    qreal x = content.left();
    // Each call moves x past the symbol it drew, so the order of the calls is the order on the
    // card, and x ends where the title begins.
    auto symbol = [&](const QString &name, const QColor &color, qreal size, SymbolIcons::Weight weight) {
        const qreal box = SymbolIcons::boxSize(size);
        SymbolIcons::paint(painter, QRectF(x, content.center().y() - box / 2, box, box), name, color, size,
                           weight);
        x += box + kSpacing;
    };
    symbol(u"line.3.horizontal"_s, PanelTheme::accent(), kGripSize, SymbolIcons::Weight::semibold);
    symbol(u"circle"_s, PanelTheme::secondary(), kCircleSize, SymbolIcons::Weight::regular);

    const QStringList lines = titleLines(static_cast<int>(card.width()));
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(PanelTheme::primary());
    qreal y = content.center().y() - lines.size() * metrics.lineSpacing() / 2;
    const qreal width = titleWidth(static_cast<int>(card.width()));
    for (const QString &line : lines) {
        painter.drawText(QRectF(x, y, width, metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += metrics.lineSpacing();
    }

    const qreal move = SymbolIcons::boxSize(kMoveSize);
    SymbolIcons::paint(painter, QRectF(content.right() - move, content.center().y() - move / 2, move, move),
                       u"arrow.up.and.down.and.arrow.left.and.right"_s, PanelTheme::secondary(), kMoveSize,
                       SymbolIcons::Weight::semibold);
}
