#pragma once

#include "StatusTrayItem.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>

// A status item without a tray: it keeps what it was given, and the test plays the host's clicks by
// emitting the item's signals.
class FakeStatusTrayItem final : public StatusTrayItem
{
    Q_OBJECT

public:
    using StatusTrayItem::StatusTrayItem;

    void setMenu(QMenu *menu) override { this->menu = menu; }
    void setIcon(const QIcon &icon) override
    {
        this->icon = icon;
        ++iconCount;
    }
    void setToolTip(const QString &toolTip) override { this->toolTip = toolTip; }
    void setLabel(const QString &label, const QString &guide) override
    {
        this->label = label;
        this->guide = guide;
    }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    QRect geometry() const override { return {}; }

    QPointer<QMenu> menu;
    QIcon icon;
    int iconCount = 0;
    QString toolTip;
    QString label;
    QString guide;
    bool shown = false;
};
