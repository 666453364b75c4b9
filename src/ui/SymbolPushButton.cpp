/*
 * Renders a named symbol into pixmaps and hands them to QPushButton.
 */
#include "SymbolPushButton.h"

#include "PanelTheme.h"
#include "SymbolIcons.h"

// The tint is fixed here; later appearance changes do not recolour the icon.
SymbolPushButton::SymbolPushButton(const QString &systemName, const QString &text, QWidget *parent)
    : QPushButton(SymbolIcons::icon(systemName, PanelTheme::primary()), text, parent)
{}
