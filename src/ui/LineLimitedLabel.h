#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

// Plain text wrapped to the width it gets and cut after a number of lines, the last one ending in an
// ellipsis. The text is never interpreted: no markup, no mnemonics, no string-table look-up, which is what
// outside text such as task titles needs. Only as much of the text as the lines can show is ever measured
// and shaped, so a megabyte costs what a line costs.
class LineLimitedLabel : public QWidget
{
    Q_OBJECT

public:
    explicit LineLimitedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    // 0 for no limit.
    void setMaximumLines(int lines);
    void setTextFont(const QFont &font);
    void setTextColor(const QColor &color);
    void setStrikeOut(bool strikeOut);
    void setAlignment(Qt::Alignment alignment);

    QString text() const { return m_text; }
    QColor textColor() const { return m_color; }
    QFont textFont() const { return m_font; }
    int maximumLines() const { return m_maxLines; }
    bool isStrikeOut() const { return m_font.strikeOut(); }

    // The lines as drawn at the current width, the last one elided when the text was cut.
    QStringList visibleLines() const;
    bool isElided() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Layout
    {
        int width = -1;
        QStringList lines;
        bool elided = false;
    };
    const Layout &layoutFor(int width) const;
    qreal naturalWidth() const;
    void invalidate();

    void updateShownText();

    QString m_text;
    // The part of the text the lines can show at most, and whether more follows it.
    QString m_shown;
    bool m_shownIsCut = false;
    int m_maxLines = 1;
    QFont m_font;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_pressed = false;
    // Layouts pass several candidate widths; the last few answers are kept.
    mutable QList<Layout> m_layouts;
    mutable qreal m_naturalWidth = -1;
};
