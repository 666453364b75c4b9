/*
 * Creates the settings window on the first show(), sizes it and places it on the primary screen.
 * Later calls find m_panel set and return early, so the size and position the user chose are kept.
 */
#include "SettingsController.h"

#include "SettingsView.h"
#include "WindowMaterial.h"
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

SettingsController::SettingsController(FocusStore *store, bool translucent, PanelFrame panelFrame,
                                       QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_translucent(translucent)
    , m_panelFrame(std::move(panelFrame))
{}

SettingsController::~SettingsController()
{
    // The window has no parent widget to delete it. If show() never ran, m_panel is null and the
    // delete does nothing.
    delete m_panel;
}

void SettingsController::show()
{
    if (m_panel) {
        m_panel->show();
        m_panel->raise();
        m_panel->activateWindow();
        return;
    }

    // Closable and resizable, with no minimise button: closing hides it and the next show() brings it back.
    auto *panel = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                           Qt::WindowMaximizeButtonHint);
    panel->setObjectName(u"settingsWindow"_s);
    panel->setWindowTitle(u"Kestrane Settings"_s);
    WindowMaterial::apply(panel, m_translucent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsView(m_store, panel));
    // The larger value wins in each dimension: a hint of 600 x 500 gives 600 x 620.
    panel->resize(panel->sizeHint().expandedTo(QSize(560, 620)));

    // Placement needs the final size, so it follows the resize. An unset m_panelFrame counts as no
    // panel on screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        panel->setGeometry(WindowPlacement::place(panel->size(), screen->availableGeometry(),
                                                  m_panelFrame ? m_panelFrame() : std::nullopt,
                                                  WindowPlacement::titleBar));
    m_panel = panel;
    panel->show();
    panel->raise();
    panel->activateWindow();
}
