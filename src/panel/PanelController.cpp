#include "PanelController.h"

#include "DebugLog.h"
#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "FocusStore.h"
#include "PanelGeometry.h"
#include "PanelWindowHints.h"
#include "StoreSettings.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

PanelController::PanelController(FocusStore *store, std::function<void()> openSettings,
                                 std::function<void()> openAIChat, PanelWindowHints *hints, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_openSettings(std::move(openSettings))
    , m_openAIChat(std::move(openAIChat))
    , m_hints(hints)
{
    m_panel = std::make_unique<FocusPanel>(
        PanelGeometry::windowForFrame(QRect(0, 0, PanelGeometry::compactWidth, PanelGeometry::fullHeight)));
    m_panel->setUsesCompositing(!m_hints || m_hints->hasCompositingManager());

    // The panel's own actions go through a guarded pointer: once the panel is gone they do nothing.
    const QPointer<FocusPanel> panel = m_panel.get();
    auto hideAction = [panel] {
        if (panel)
            panel->hide();
    };
    auto focusAction = [this, panel] {
        if (panel)
            focusInput();
    };
    m_view = new FocusPanelView(m_store, hideAction, focusAction, m_openSettings, m_openAIChat);
    m_panel->setContentView(m_view);

    // The native window exists from here on, so its flags can change without hiding it.
    m_panel->winId();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The transparent sides are even, so the window centred is the frame centred.
        QRect window = m_panel->geometry();
        window.moveCenter(screen->availableGeometry().center());
        m_panel->setGeometry(window);
    }

    applyWindowLevel();
    connect(&m_store->settings(), &StoreSettings::isHardPinnedChanged, this,
            &PanelController::applyWindowLevel);
    connect(&m_store->settings(), &StoreSettings::isGhostModeChanged, this, &PanelController::applyGhostMode);
    connect(&m_store->settings(), &StoreSettings::isTodoListHiddenChanged, this,
            &PanelController::applyLayoutFlags);
    connect(&m_store->settings(), &StoreSettings::isQuadrantBoardVisibleChanged, this,
            &PanelController::applyLayoutFlags);
    connect(&m_store->settings(), &StoreSettings::isQuadrantDropActiveChanged, this,
            &PanelController::applyLayoutFlags);
    connect(m_view, &FocusPanelView::boardColumnShownChanged, this, &PanelController::applyLayoutFlags);
    applyGhostMode();
    applyLayoutFlags();

    // The window manager raises another window of ours (the AI chat, the settings) as it gives it the focus
    // and as it is clicked; a hard-pinned panel then goes back above it, as above every other floating
    // window.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
        if (isOtherOwnWindow(focus))
            QTimer::singleShot(0, this, &PanelController::restackAboveOwnWindows);
    });
    qGuiApp->installEventFilter(this);
}

bool PanelController::isOtherOwnWindow(const QWindow *window) const
{
    return window && window != m_panel->windowHandle() && window->type() != Qt::Popup &&
           window->type() != Qt::ToolTip;
}

bool PanelController::eventFilter(QObject *watched, QEvent *event)
{
    // A press is what raises a window that already has the focus; an exposure follows the mapping of a
    // window that the window manager shows without giving it the focus.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::Expose) && watched->isWindowType() &&
        isOtherOwnWindow(static_cast<QWindow *>(watched)))
        QTimer::singleShot(0, this, &PanelController::restackAboveOwnWindows);
    return QObject::eventFilter(watched, event);
}

void PanelController::restackAboveOwnWindows()
{
    if (!m_store->settings().isHardPinned() || !m_panel->isVisible())
        return;
    // Asked of the window manager as a pager asks, never as the panel's own raise: xfwm4 answers a
    // client's raise by focusing it, which took the keyboard from the window the user had just clicked.
    if (m_hints)
        m_hints->raiseWithoutFocus(m_panel->winId());
    else
        m_panel->raise();
}

PanelController::~PanelController() = default;

void PanelController::showAndPin()
{
    m_store->exitGhostMode();
    applyWindowLevel();
    if (m_hints)
        m_hints->applyPanelHints(m_panel->winId());
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    // Once mapped the window manager owns the desktop and task-bar state; ask it again.
    if (m_hints)
        m_hints->applyPanelHints(m_panel->winId());
    if (DebugLog::isVerbose())
        DebugLog::ui().debug(u"panel shown hardPin="_s +
                             (m_store->settings().isHardPinned() ? u"true"_s : u"false"_s));
}

void PanelController::hide()
{
    m_panel->hide();
    if (DebugLog::isVerbose())
        DebugLog::ui().debug(u"panel hidden"_s);
}

bool PanelController::isClickThrough() const
{
    const QWindow *window = m_panel->windowHandle();
    return window && window->flags().testFlag(Qt::WindowTransparentForInput);
}

void PanelController::applyWindowLevel()
{
    m_level = m_store->settings().isHardPinned() ? WindowLevel::screenSaver : WindowLevel::floating;
    // Both levels keep the panel above ordinary windows; the window system has no level above "above" for
    // a client to ask for.
    if (QWindow *window = m_panel->windowHandle()) {
        if (!window->flags().testFlag(Qt::WindowStaysOnTopHint))
            window->setFlag(Qt::WindowStaysOnTopHint, true);
    }
    restackAboveOwnWindows();
}

void PanelController::applyGhostMode()
{
    // Changed on the native window: QWidget::setWindowFlags would hide the panel.
    if (QWindow *window = m_panel->windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, m_store->settings().isGhostMode());
}

void PanelController::applyLayoutFlags()
{
    // The window widens as soon as the board is presented, and narrows once the board column has left:
    // its exit runs inside the wide window.
    resizePanel(m_store->settings().isTodoListHidden(), m_store->settings().isQuadrantBoardVisible() ||
                                                            m_store->settings().isQuadrantDropActive() ||
                                                            m_view->isBoardColumnShown());
}

void PanelController::resizePanel(bool isListHidden, bool isQuadrantBoardPresented)
{
    const QRect frame = PanelGeometry::frameForWindow(m_panel->geometry());
    QScreen *screen = m_panel->screen() ? m_panel->screen() : QGuiApplication::primaryScreen();
    std::optional<QRect> available;
    if (screen)
        available = screen->availableGeometry();
    const PanelGeometry::Resize next =
        PanelGeometry::resize(frame, available, isListHidden, isQuadrantBoardPresented, m_compactOriginX);
    m_compactOriginX = next.compactOriginX;
    m_panel->setGeometry(PanelGeometry::windowForFrame(next.frame));
}

void PanelController::focusInput()
{
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}
