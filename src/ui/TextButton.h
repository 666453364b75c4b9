#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

// A plain button that is only its text: "元に戻す" in the status line, "キャンセル" in the composer banner.
class TextButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TextButton(const QString &text = QString(), QWidget *parent = nullptr);

    void setTextFont(const QFont &font);
    void setTextColor(const QColor &color);
    void setHelp(const QString &help);

    QColor textColor() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
    QColor m_color;
};
