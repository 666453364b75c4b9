#include "MessageBubble.h"

#include "PanelTheme.h"
#include "WindowStyle.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaximumBubbleWidth = 330;
constexpr int kMinimumGap = 42;

QString rgba(const QColor &colour) {
    return u"rgba(%1, %2, %3, %4)"_s.arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace

MessageBubble::MessageBubble(const AIChatMessage &message, QWidget *parent)
    : QWidget(parent)
    , m_message(message) {
    const bool fromUser = message.role == AIChatMessage::Role::user;
    setObjectName(fromUser ? u"userMessage"_s : u"assistantMessage"_s);

    m_bubble = new QLabel(message.text, this);
    m_bubble->setObjectName(u"bubbleText"_s);
    m_bubble->setTextFormat(Qt::PlainText);
    m_bubble->setWordWrap(true);
    m_bubble->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_bubble->setFont(WindowStyle::sizedFont(13));
    m_bubble->setMaximumWidth(kMaximumBubbleWidth);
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

QString MessageBubble::text() const {
    return m_bubble->text();
}
