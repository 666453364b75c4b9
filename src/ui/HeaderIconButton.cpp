/*
 * Presets a SymbolButton with the header's box size, symbol size, hover fill and disabled opacity.
 */
#include "HeaderIconButton.h"

#include "PanelTheme.h"

HeaderIconButton::HeaderIconButton(QWidget *parent)
    : SymbolButton(parent)
{
    setBoxSize(QSize(24, 24));
    setSymbolSize(12, SymbolIcons::Weight::semibold);
    setHoverFill(PanelTheme::withOpacity(PanelTheme::primary(), 0.07), 6);
    setDisabledOpacity(0.45);
}

// Delegates first, so the shared presets apply before symbol, tint and help are set.
HeaderIconButton::HeaderIconButton(const QString &systemName, const QColor &tint, const QString &help,
                                   QWidget *parent)
    : HeaderIconButton(parent)
{
    setSymbol(systemName);
    setTint(tint);
    setHelp(help);
}
