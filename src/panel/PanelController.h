#pragma once

#include <QObject>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

class FocusPanel;
class FocusPanelView;
class FocusStore;
class PanelWindowHints;
class QWindow;

// The owner of the floating panel: builds the window and its root view, shows, pins and hides it, and
// follows the store: the window level with the hard pin, click-through with ghost mode, the size with the
// NOW-only mode and the quadrant board. The panel is only ever shown and hidden, never closed.
class PanelController : public QObject
{
    Q_OBJECT

public:
    // Above ordinary windows; above floating ones too while hard-pinned. On X11 both are "above".
    enum class WindowLevel {
        floating = 3,
        screenSaver = 1000,
    };

    // `hints` (not owned, may be null) gives what Qt's window flags cannot: every desktop, no task bar or
    // pager entry, and whether a compositing manager runs; without it the panel is translucent and
    // relies on the window flags alone.
    PanelController(FocusStore *store, std::function<void()> openSettings, std::function<void()> openAIChat,
                    PanelWindowHints *hints = nullptr, QObject *parent = nullptr);
    ~PanelController() override;

    FocusPanel *panel() const { return m_panel.get(); }
    FocusPanelView *view() const { return m_view; }

    // Leaves ghost mode and brings the panel to the front at its level. Does not activate the application.
    void showAndPin();
    // Orders the panel out.
    void hide();

    WindowLevel windowLevel() const { return m_level; }
    bool isClickThrough() const;
    std::optional<int> compactOriginX() const { return m_compactOriginX; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyWindowLevel();
    void applyGhostMode();
    void applyLayoutFlags();
    void restackAboveOwnWindows();
    bool isOtherOwnWindow(const QWindow *window) const;
    void resizePanel(bool isListHidden, bool isQuadrantBoardPresented);
    void focusInput();

    FocusStore *m_store = nullptr;
    std::function<void()> m_openSettings;
    std::function<void()> m_openAIChat;
    PanelWindowHints *m_hints = nullptr;
    std::unique_ptr<FocusPanel> m_panel;
    FocusPanelView *m_view = nullptr;
    std::optional<int> m_compactOriginX;
    WindowLevel m_level = WindowLevel::floating;
};
