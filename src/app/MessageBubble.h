#pragma once

#include "AIChatMessage.h"

#include <QWidget>

class QTextEdit;

// One message of the chat transcript as a row: the user's messages on the right, the assistant's on the
// left, each in a rounded bubble. The text is always shown as plain text, selectable, with two points of
// extra space between its lines.
class MessageBubble : public QWidget
{
    Q_OBJECT

public:
    explicit MessageBubble(const AIChatMessage &message, QWidget *parent = nullptr);

    const AIChatMessage &message() const { return m_message; }
    QString text() const;
    // The extra space between the lines of a bubble.
    static constexpr qreal lineSpacing = 2.0;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The bubble's width when nothing limits it: the longest line, padding included, at most the cap.
    int naturalBubbleWidth() const;
    void fitHeight();

    AIChatMessage m_message;
    QTextEdit *m_bubble = nullptr;
};
