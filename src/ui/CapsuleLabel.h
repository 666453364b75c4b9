/*
 * Declares a widget that draws with its own stored font, colours and padding, and reports the size
 * its text needs. The minimum size equals the preferred one, so a layout that respects it does not
 * squeeze the text.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QWidget>

// A short plain text on a capsule: counts and badges. Clickable when the owner listens to clicked().
class CapsuleLabel : public QWidget
{
    Q_OBJECT

public:
    explicit CapsuleLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    void setTextFont(const QFont &font);
    void setTextColor(const QColor &color);
    void setFill(const QColor &fill);
    void setPadding(const QMargins &padding);
    void setHelp(const QString &help);

    QString text() const { return m_text; }
    QColor fill() const { return m_fill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    QColor m_fill;
    // Left, top, right, bottom: adds 12 to the width and 4 to the height.
    QMargins m_padding = QMargins(6, 2, 6, 2);
};
