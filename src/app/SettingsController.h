#pragma once

#include <QObject>
#include <QPointer>

class FocusStore;
class QWidget;

// Owns the settings window. The window is made on the first show() and afterwards only hidden by closing
// and shown again, so its tab and scroll position survive.
class SettingsController : public QObject
{
    Q_OBJECT

public:
    // `translucent`: a compositing manager runs, so the window's background may let the desktop through.
    explicit SettingsController(FocusStore *store, bool translucent = false, QObject *parent = nullptr);
    ~SettingsController() override;

    void show();

    // The window, or nullptr before the first show().
    QWidget *window() const { return m_panel; }

private:
    FocusStore *m_store;
    QPointer<QWidget> m_panel;
    bool m_translucent = false;
};
