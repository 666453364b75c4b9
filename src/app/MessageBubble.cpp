#include "MessageBubble.h"

#include "PanelTheme.h"
#include "WindowStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaximumBubbleWidth = 330;
constexpr int kMinimumGap = 42;
constexpr int kHorizontalPadding = 10;

QString rgba(const QColor &colour)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace

MessageBubble::MessageBubble(const AIChatMessage &message, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
{
    const bool fromUser = message.role == AIChatMessage::Role::user;
    setObjectName(fromUser ? u"userMessage"_s : u"assistantMessage"_s);

    m_bubble = new QLabel(message.text, this);
    m_bubble->setObjectName(u"bubbleText"_s);
    m_bubble->setTextFormat(Qt::PlainText);
    m_bubble->setWordWrap(true);
    m_bubble->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_bubble->setFont(WindowStyle::sizedFont(13));
    m_bubble->setFixedWidth(naturalBubbleWidth());
    const QColor background = fromUser ? PanelTheme::withOpacity(PanelTheme::accent(), 0.18)
                                       : PanelTheme::withOpacity(WindowStyle::primaryText(), 0.06);
    m_bubble->setStyleSheet(
        u"QLabel#bubbleText { background-color: %1; border-radius: 8px; padding: 8px 10px; }"_s.arg(
            rgba(background)));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (fromUser) {
        row->addSpacing(kMinimumGap);
        row->addStretch(1);
        row->addWidget(m_bubble, 0, Qt::AlignRight);
    } else {
        row->addWidget(m_bubble, 0, Qt::AlignLeft);
        row->addStretch(1);
        row->addSpacing(kMinimumGap);
    }
}

QString MessageBubble::text() const
{
    return m_bubble->text();
}

int MessageBubble::naturalBubbleWidth() const
{
    const QFontMetricsF metrics(m_bubble->font());
    qreal longest = 0;
    const QStringList lines = m_bubble->text().split(u'\n');
    for (const QString &line : lines)
        longest = qMax(longest, metrics.horizontalAdvance(line));
    // A few pixels of slack: the label's line breaker rounds each glyph's advance on its own.
    return qMin(int(std::ceil(longest)) + 2 * kHorizontalPadding + 4, kMaximumBubbleWidth);
}

void MessageBubble::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // QLabel guesses a wrapping width of its own; the bubble wants its text's width, capped, and never
    // more than the row leaves beside the gap.
    const int wanted = qMax(2 * kHorizontalPadding + 8, qMin(naturalBubbleWidth(), width() - kMinimumGap));
    if (m_bubble->width() != wanted)
        m_bubble->setFixedWidth(wanted);
}
