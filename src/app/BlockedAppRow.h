#pragma once

#include "BlockedApp.h"

#include <QIcon>
#include <QWidget>
#include <functional>

// One entry of the focus guard's list in the settings window: the application's icon, its name and id,
// and a button that removes it.
class BlockedAppRow : public QWidget
{
    Q_OBJECT

public:
    BlockedAppRow(const BlockedApp &app, std::function<void()> remove, QWidget *parent = nullptr);

    const BlockedApp &app() const { return m_app; }
    // The icon named by the desktop entry at `path`; the generic application symbol without a path or when
    // the entry names no icon that can be found.
    QIcon appIcon() const;

private:
    BlockedApp m_app;
    std::function<void()> m_remove;
};
