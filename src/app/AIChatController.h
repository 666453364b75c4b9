#pragma once

#include <QObject>
#include <QRect>
#include <functional>
#include <optional>

class AIChatView;
class FocusStore;
class PanelWindowHints;
class QWidget;

// Owns the AI chat window: a utility window above ordinary windows and on every virtual desktop. The window
// is built hidden with the controller and placed once, at its first show(): centred, or beside the floating
// panel when the centre would be under it. Closing only hides it, so the conversation and a pending
// proposal are there again at the next show().
class AIChatController : public QObject
{
    Q_OBJECT

public:
    // The frame of the floating panel while it is on screen.
    using PanelFrame = std::function<std::optional<QRect>()>;

    // `translucent`: a compositing manager runs, so the window's background may let the desktop through.
    // `hints` (not owned, may be null) puts the window on every desktop.
    explicit AIChatController(FocusStore *store, bool translucent = false, PanelWindowHints *hints = nullptr,
                              PanelFrame panelFrame = {}, QObject *parent = nullptr);
    ~AIChatController() override;

    void show();

    QWidget *window() const { return m_panel; }
    AIChatView *view() const { return m_view; }

private:
    PanelWindowHints *m_hints = nullptr;
    PanelFrame m_panelFrame;
    bool m_placed = false;
    QWidget *m_panel = nullptr;
    AIChatView *m_view = nullptr;
};
