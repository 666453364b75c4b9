#pragma once

#include "SymbolButton.h"

// The small icon button of the panel's rows: the symbol at 11 px in a 16 x 18 box that takes clicks over its
// whole area.
class RowIconButton : public SymbolButton
{
    Q_OBJECT

public:
    explicit RowIconButton(QWidget *parent = nullptr);
    RowIconButton(const QString &systemName, const QString &help, const QColor &tint,
                  QWidget *parent = nullptr);
};
