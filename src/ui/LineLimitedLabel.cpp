/*
 * Breaks text into lines for a given width, cuts it at the line limit and draws the result. Text
 * and limit first determine m_shown, the part worth measuring; layoutFor() turns that into lines
 * and caches them by width. Sizing, painting, visibleLines() and isElided() all read those cached
 * lines, so the height asked for matches what is drawn. Changes to text, limit or font go through
 * invalidate(), while colour, strike-out and alignment only repaint.
 */
#include "LineLimitedLabel.h"

#include "PanelFonts.h"
#include "ShownText.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

LineLimitedLabel::LineLimitedLabel(QWidget *parent)
    : QWidget(parent)
    , m_font(font())
    , m_color(palette().color(QPalette::WindowText))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineLimitedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateShownText();
    invalidate();
}

void LineLimitedLabel::updateShownText()
{
    if (m_maxLines > 0) {
        m_shown = ShownText::forLines(m_text, m_maxLines, &m_shownIsCut);
    } else {
        m_shown = m_text;
        m_shownIsCut = false;
    }
}

void LineLimitedLabel::setMaximumLines(int lines)
{
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    updateShownText();
    invalidate();
}

void LineLimitedLabel::setTextFont(const QFont &font)
{
    const bool strikeOut = m_font.strikeOut();
    QFont next = font;
    // The strike-out belongs to setStrikeOut(): whatever the given font says is replaced by the
    // current state.
    next.setStrikeOut(strikeOut);
    if (next == m_font)
        return;
    m_font = next;
    invalidate();
}

void LineLimitedLabel::setTextColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void LineLimitedLabel::setStrikeOut(bool strikeOut)
{
    if (strikeOut == m_font.strikeOut())
        return;
    // The line does not change the metrics, so the layouts stay.
    m_font.setStrikeOut(strikeOut);
    update();
}

void LineLimitedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void LineLimitedLabel::invalidate()
{
    m_layouts.clear();
    // A negative width marks the text as not measured; naturalWidth() measures again at its next
    // call.
    m_naturalWidth = -1;
    updateGeometry();
    update();
}

qreal LineLimitedLabel::naturalWidth() const
{
    if (m_naturalWidth < 0)
        m_naturalWidth = QFontMetricsF(m_font).horizontalAdvance(m_shown);
    return m_naturalWidth;
}

// Finds or builds the lines for one width. The returned reference points into m_layouts, so it
// must be used before another call that adds or evicts an entry, and before invalidate().
const LineLimitedLabel::Layout &LineLimitedLabel::layoutFor(int width) const
{
    for (const Layout &known : m_layouts) {
        if (known.width == width)
            return known;
    }
    // The oldest entry goes, not the least used: after widths 100, 120, 140 and 160, asking for
    // 180 drops 100.
    if (m_layouts.size() >= 4)
        m_layouts.removeFirst();
    m_layouts.append(Layout());
    Layout &result = m_layouts.last();
    result.width = width;
    if (m_shown.isEmpty() || width <= 0)
        return result;
    // Most titles fit on one line: no line breaking needed.
    if (!m_shownIsCut && naturalWidth() <= width && !m_shown.contains(u'\n')) {
        result.lines.append(m_shown);
        return result;
    }

    // Line breaks inside a title are kept as breaks; the layout only breaks at its own separator.
    QString text = m_shown;
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> ranges;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    const QFontMetricsF metrics(m_font);
    // With 5 broken lines and a limit of 2, the first is kept as broken, while the second takes
    // all the text from its start to the end, which elidedText() then cuts to the width.
    const qsizetype shown = m_maxLines > 0 ? std::min<qsizetype>(ranges.size(), m_maxLines) : ranges.size();
    for (qsizetype i = 0; i < shown; ++i) {
        const bool last = i == shown - 1;
        if (last && (shown < ranges.size() || m_shownIsCut)) {
            QString rest = text.mid(ranges.at(i).first).simplified();
            rest.replace(QChar::LineSeparator, u' ');
            // What was left out of the shown part counts as more text, even when the rest would fit.
            if (shown == ranges.size())
                rest += u'\u2026';
            result.lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            result.elided = true;
        } else {
            QString line = text.mid(ranges.at(i).first, ranges.at(i).second);
            // Trailing spaces and the separator belong to the broken line's range; left in, they
            // would add to the advance and shift centred or right-aligned text.
            while (!line.isEmpty() && (line.back().isSpace() || line.back() == QChar::LineSeparator))
                line.chop(1);
            result.lines.append(line);
        }
    }
    return result;
}

QStringList LineLimitedLabel::visibleLines() const
{
    return layoutFor(width()).lines;
}

bool LineLimitedLabel::isElided() const
{
    return layoutFor(width()).elided;
}

int LineLimitedLabel::heightForWidth(int width) const
{
    // Empty text has no lines but still takes the height of one, so the label does not collapse.
    const qsizetype lines = std::max<qsizetype>(layoutFor(width).lines.size(), 1);
    return static_cast<int>(std::ceil(lines * PanelFonts::lineHeight(m_font)));
}

QSize LineLimitedLabel::sizeHint() const
{
    const int natural = static_cast<int>(std::ceil(naturalWidth())) + 1;
    // A natural width of 80.2 gives 82, enough for text without breaks to stay on one line; 500 is
    // capped to 320, and the height follows from the lines at that width.
    const int width = std::min(natural, 320);
    return {width, heightForWidth(width)};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return {0, static_cast<int>(std::ceil(PanelFonts::lineHeight(m_font)))};
}

void LineLimitedLabel::paintEvent(QPaintEvent *)
{
    const Layout &layout = layoutFor(width());
    if (layout.lines.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color);
    const QFontMetricsF metrics(m_font);
    const qreal lineHeight = PanelFonts::lineHeight(m_font);
    // Three lines of 16 make 48; centred in a height of 60 they start at y = 6.
    const qreal total = lineHeight * layout.lines.size();
    qreal y = 0;
    if (m_alignment & Qt::AlignVCenter)
        y = (height() - total) / 2.0;
    else if (m_alignment & Qt::AlignBottom)
        y = height() - total;
    const qreal baseline = PanelFonts::baseline(m_font);
    for (const QString &line : layout.lines) {
        qreal x = 0;
        const qreal advance = metrics.horizontalAdvance(line);
        if (m_alignment & Qt::AlignHCenter)
            x = (width() - advance) / 2.0;
        else if (m_alignment & Qt::AlignRight)
            x = width() - advance;
        painter.drawText(QPointF(x, y + baseline), line);
        y += lineHeight;
    }
}

void LineLimitedLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LineLimitedLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release counts only after a press on this label. Letting go outside clears the press
    // without a click.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        if (rect().contains(event->position().toPoint()))
            Q_EMIT clicked();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
