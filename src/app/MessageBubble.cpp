/*
 * Shows a chat message in a read-only text view whose size is worked out by hand. The constructor
 * formats the text, sizes the view and pushes it to one side by role. Each resize then sets the
 * width first and derives the height from it, because the height depends on where the lines wrap.
 * The width is measured from the stored message, the height from the laid-out document.
 */
#include "MessageBubble.h"

#include "PanelTheme.h"
#include "WindowStyle.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaximumBubbleWidth = 330;
constexpr int kMinimumGap = 42;
constexpr int kHorizontalPadding = 10;
constexpr int kVerticalPadding = 8;

// Qt style sheets take colours as text and read an integer alpha on the same 0 to 255 scale that
// QColor::alpha() returns.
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

    // A read-only text view rather than a label: a label cannot space its lines.
    m_bubble = new QTextEdit(this);
    m_bubble->setObjectName(u"bubbleText"_s);
    m_bubble->setReadOnly(true);
    m_bubble->setAcceptRichText(false);
    m_bubble->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_bubble->setFocusPolicy(Qt::ClickFocus);
    m_bubble->setFrameShape(QFrame::NoFrame);
    m_bubble->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bubble->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bubble->setLineWrapMode(QTextEdit::WidgetWidth);
    m_bubble->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_bubble->setFont(WindowStyle::sizedFont(13));
    // The size calculations count only the style sheet's padding, so the document's own margin,
    // which is not zero by default, must go.
    m_bubble->document()->setDocumentMargin(0);
    m_bubble->setPlainText(message.text);
    // Line spacing is a property of text blocks, so it is merged into all of them after
    // setPlainText() has created them.
    QTextCursor all(m_bubble->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat spaced;
    spaced.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    all.mergeBlockFormat(spaced);
    // fitHeight() wraps the text at the current width, so the width has to be fixed first.
    m_bubble->setFixedWidth(naturalBubbleWidth());
    fitHeight();
    const QColor background = fromUser ? PanelTheme::withOpacity(PanelTheme::accent(), 0.18)
                                       : PanelTheme::withOpacity(WindowStyle::primaryText(), 0.06);
    m_bubble->setStyleSheet(
        u"QTextEdit#bubbleText { background-color: %1; border-radius: 8px; padding: %2px %3px; }"_s
            .arg(rgba(background))
            .arg(kVerticalPadding)
            .arg(kHorizontalPadding));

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
    return m_bubble->toPlainText();
}

void MessageBubble::fitHeight()
{
    // The document laid out at the width inside the padding gives the height; the view never scrolls.
    QTextDocument *document = m_bubble->document();
    // At the full width of 330 the text wraps at 330 - 2 * 10 = 310 pixels.
    document->setTextWidth(m_bubble->width() - 2 * kHorizontalPadding);
    // Rounding up keeps the last line whole: a document 33.2 high gives 34 + 2 * 8 = 50.
    const int height = int(std::ceil(document->size().height())) + 2 * kVerticalPadding;
    if (m_bubble->height() != height)
        m_bubble->setFixedHeight(height);
}

// Measures each line of the message on its own. A longest line of 100.3 gives 101 + 20 + 4 = 125;
// one of 400 would give 424 and is capped at 330, where the text wraps.
int MessageBubble::naturalBubbleWidth() const
{
    const QFontMetricsF metrics(m_bubble->font());
    qreal longest = 0;
    const QStringList lines = m_message.text.split(u'\n');
    for (const QString &line : lines)
        longest = qMax(longest, metrics.horizontalAdvance(line));
    // A few pixels of slack: the label's line breaker rounds each glyph's advance on its own.
    return qMin(int(std::ceil(longest)) + 2 * kHorizontalPadding + 4, kMaximumBubbleWidth);
}

void MessageBubble::resizeEvent(QResizeEvent *event)
{
    // In a row 300 wide the bubble may take 300 - 42 = 258. In one only 60 wide that would leave
    // 18, less than the padding, so the floor of 28 applies and the text width stays positive.
    QWidget::resizeEvent(event);
    // QLabel guesses a wrapping width of its own; the bubble wants its text's width, capped, and never
    // more than the row leaves beside the gap.
    const int wanted = qMax(2 * kHorizontalPadding + 8, qMin(naturalBubbleWidth(), width() - kMinimumGap));
    if (m_bubble->width() != wanted)
        m_bubble->setFixedWidth(wanted);
    fitHeight();
}
