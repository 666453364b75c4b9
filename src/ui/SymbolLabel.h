#pragma once

#include "SymbolIcons.h"

#include <QWidget>

// A symbol that is not a control: the NOW indicator, the composer's mode icon, a section mark.
class SymbolLabel : public QWidget
{
    Q_OBJECT

public:
    explicit SymbolLabel(QWidget *parent = nullptr);

    void setSymbol(const QString &systemName);
    void setSymbolSize(qreal pointSize, SymbolIcons::Weight weight = SymbolIcons::Weight::regular);
    void setTint(const QColor &tint);
    void setBoxSize(const QSize &size);

    QString symbol() const { return m_symbol; }
    QColor tint() const { return m_tint; }

    QSize sizeHint() const override { return m_box; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_pointSize = 12.0;
    SymbolIcons::Weight m_weight = SymbolIcons::Weight::regular;
    QColor m_tint;
    QSize m_box = QSize(16, 16);
};
