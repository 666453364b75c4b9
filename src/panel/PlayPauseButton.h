#pragma once

#include <QAbstractButton>

// The countdown's 30 x 30 play/pause circle: a gradient disc (orange in a break, else the accent colour)
// with the white symbol.
class PlayPauseButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PlayPauseButton(QWidget *parent = nullptr);

    void setSymbol(const QString &systemName);
    void setOrange(bool orange);
    void setHelp(const QString &help);

    QString symbol() const { return m_symbol; }
    bool isOrange() const { return m_orange; }

    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QString m_symbol;
    bool m_orange = false;
};
