#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>

class FocusStore;
class QWidget;

// Owns the settings window. The window is made on the first show() and afterwards only hidden by closing
// and shown again, so its tab and scroll position survive. It opens centred, or beside the floating panel
// when the centre would be under it.
class SettingsController : public QObject
{
    Q_OBJECT

public:
    // The frame of the floating panel while it is on screen.
    using PanelFrame = std::function<std::optional<QRect>()>;

    // `translucent`: a compositing manager runs, so the window's background may let the desktop through.
    explicit SettingsController(FocusStore *store, bool translucent = false, PanelFrame panelFrame = {},
                                QObject *parent = nullptr);
    ~SettingsController() override;

    void show();

    // The window, or nullptr before the first show().
    QWidget *window() const { return m_panel; }

private:
    FocusStore *m_store;
    QPointer<QWidget> m_panel;
    bool m_translucent = false;
    PanelFrame m_panelFrame;
};
