#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

// A short text whose digits all take the width of the widest digit, so a running countdown does not
// jitter; the installed faces have proportional digits by default.
class TabularLabel : public QWidget
{
    Q_OBJECT

public:
    explicit TabularLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    void setTextFont(const QFont &font);
    void setTextColor(const QColor &color);

    QString text() const { return m_text; }
    QColor textColor() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal digitWidth() const;

    QString m_text;
    QFont m_font;
    QColor m_color;
};
