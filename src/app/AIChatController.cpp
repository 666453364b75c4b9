#include "AIChatController.h"

#include "AIChatView.h"
#include "PanelWindowHints.h"
#include "WindowMaterial.h"
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <utility>

using namespace Qt::StringLiterals;

AIChatController::AIChatController(FocusStore *store, bool translucent, PanelWindowHints *hints,
                                   PanelFrame panelFrame, QObject *parent)
    : QObject(parent)
    , m_hints(hints)
    , m_panelFrame(std::move(panelFrame))
{
    // A window above ordinary windows; closing hides it. Not a tool window: on X11 Qt makes those transient
    // for the application's window group, and window managers keep a group's transients above all its other
    // windows, the hard-pinned panel included.
    m_panel = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                       Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_panel->setObjectName(u"aiChatWindow"_s);
    m_panel->setWindowTitle(u"Kestrane AI"_s);
    WindowMaterial::apply(m_panel, translucent);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new AIChatView(store, m_panel);
    layout->addWidget(m_view);
    m_panel->resize(440, 520);
}

AIChatController::~AIChatController()
{
    delete m_panel;
}

void AIChatController::show()
{
    // Placed when first shown rather than when built, so that it opens clear of the panel where the panel
    // is now.
    if (!std::exchange(m_placed, true)) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_panel->setGeometry(WindowPlacement::place(m_panel->size(), screen->availableGeometry(),
                                                        m_panelFrame ? m_panelFrame() : std::nullopt,
                                                        WindowPlacement::titleBar));
    }
    // Asked before the window is mapped and again after, when the window manager owns the state.
    if (m_hints)
        m_hints->applyAllDesktopsHint(m_panel->winId());
    m_panel->show();
    if (m_hints)
        m_hints->applyAllDesktopsHint(m_panel->winId());
    m_panel->raise();
    m_panel->activateWindow();
}
