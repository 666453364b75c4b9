/*
 * Fills a window's background with the theme's material through an event filter, whose presence as
 * a direct child also marks the window as translucent.
 */
#include "WindowMaterial.h"

#include "PanelTheme.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

WindowMaterial::WindowMaterial(QWidget *window)
    : QObject(window)
{
    window->installEventFilter(this);
}

void WindowMaterial::apply(QWidget *window, bool translucent)
{
    // A second filter would be pointless, so repeated calls do nothing; passing false does not
    // undo an earlier call.
    if (!translucent || isTranslucent(window))
        return;
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAutoFillBackground(false);
    // Owned by the window through its QObject parent.
    new WindowMaterial(window);
}

bool WindowMaterial::isTranslucent(const QWidget *window)
{
    return window->findChild<WindowMaterial *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

bool WindowMaterial::eventFilter(QObject *watched, QEvent *event)
{
    // Drawn before the window's own painting, under every child.
    if (event->type() == QEvent::Paint) {
        auto *window = static_cast<QWidget *>(watched);
        QPainter painter(window);
        // Source mode replaces the pixels, alpha included, so repeated paints do not build up
        // opacity.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(window->rect(), PanelTheme::regularMaterial());
    }
    return QObject::eventFilter(watched, event);
}
