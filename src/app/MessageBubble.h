#pragma once

#include "AIChatMessage.h"

#include <QWidget>

class QLabel;

// One message of the chat transcript as a row: the user's messages on the right, the assistant's on the
// left, each in a rounded bubble. The text is always shown as plain text.
class MessageBubble : public QWidget
{
    Q_OBJECT

public:
    explicit MessageBubble(const AIChatMessage &message, QWidget *parent = nullptr);

    const AIChatMessage &message() const { return m_message; }
    QString text() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The bubble's width when nothing limits it: the longest line, padding included, at most the cap.
    int naturalBubbleWidth() const;

    AIChatMessage m_message;
    QLabel *m_bubble = nullptr;
};
