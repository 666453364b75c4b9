#pragma once

#include <QPixmap>
#include <QWidget>

// The picture of a row that has left the list, drawn where the row stood while it fades out. It is only a
// picture: the row itself is gone at once, and the ghost takes no pointer events.
class RowGhost : public QWidget
{
    Q_OBJECT

public:
    RowGhost(const QPixmap &picture, QWidget *parent);

    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    qreal m_opacity = 1.0;
};
