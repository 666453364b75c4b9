#include "CaretBlinkLimiter.h"

#include <QApplication>
#include <QEvent>

CaretBlinkLimiter::CaretBlinkLimiter(int idleMs, QObject *parent)
    : QObject(parent)
    , m_flashTime(QApplication::cursorFlashTime())
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMs);
    connect(&m_idle, &QTimer::timeout, this, &CaretBlinkLimiter::stopBlinking);
    qApp->installEventFilter(this);
    m_idle.start();
}

CaretBlinkLimiter::~CaretBlinkLimiter()
{
    if (!m_blinking)
        QApplication::setCursorFlashTime(m_flashTime);
}

bool CaretBlinkLimiter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
        // The window and the widget it reaches both pass by here; restarting the clock twice costs nothing.
        if (!m_blinking) {
            m_blinking = true;
            QApplication::setCursorFlashTime(m_flashTime);
            Q_EMIT blinkingChanged();
        }
        m_idle.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CaretBlinkLimiter::stopBlinking()
{
    if (!m_blinking)
        return;
    m_blinking = false;
    m_flashTime = QApplication::cursorFlashTime();
    // A flash time of 0 draws the caret without blinking.
    QApplication::setCursorFlashTime(0);
    Q_EMIT blinkingChanged();
}
