#pragma once

#include "SymbolButton.h"

// The 24 x 24 icon button of the panel's header: the symbol at 12 px semibold, a faint rounded fill while
// hovered and enabled, dimmed to 0.45 while disabled.
class HeaderIconButton : public SymbolButton
{
    Q_OBJECT

public:
    explicit HeaderIconButton(QWidget *parent = nullptr);
    HeaderIconButton(const QString &systemName, const QColor &tint, const QString &help,
                     QWidget *parent = nullptr);
};
