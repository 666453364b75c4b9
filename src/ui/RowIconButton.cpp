/*
 * Fixes the box and symbol size of a SymbolButton in one constructor, to which the fuller one
 * delegates first.
 */
#include "RowIconButton.h"

RowIconButton::RowIconButton(QWidget *parent)
    : SymbolButton(parent)
{
    setBoxSize(QSize(16, 18));
    setSymbolSize(11);
}

RowIconButton::RowIconButton(const QString &systemName, const QString &help, const QColor &tint,
                             QWidget *parent)
    : RowIconButton(parent)
{
    setSymbol(systemName);
    setHelp(help);
    setTint(tint);
}
