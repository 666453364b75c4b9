#pragma once

#include <QObject>
#include <QTimer>

// Stops the text caret's blinking after a while without input and starts it again at the next key press or
// click. A focused text field otherwise blinks for ever, and every blink wakes the process and redraws; a
// caret that stands still after some idle seconds is what desktops do for the same reason. While stopped
// the caret stays drawn.
class CaretBlinkLimiter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool blinking READ isBlinking NOTIFY blinkingChanged)

public:
    static constexpr int defaultIdleMs = 10000;

    // Watches the whole application's input; the blink period in force now is the one it restores.
    explicit CaretBlinkLimiter(int idleMs = defaultIdleMs, QObject *parent = nullptr);
    ~CaretBlinkLimiter() override;

    bool isBlinking() const { return m_blinking; }

Q_SIGNALS:
    void blinkingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stopBlinking();

    QTimer m_idle;
    int m_flashTime = 0;
    bool m_blinking = true;
};
