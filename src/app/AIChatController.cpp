#include "AIChatController.h"

#include "AIChatView.h"
#include "WindowMaterial.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

AIChatController::AIChatController(FocusStore *store, bool translucent, QObject *parent)
    : QObject(parent)
{
    // A utility window above ordinary windows; closing hides it.
    m_panel = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                       Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_panel->setObjectName(u"aiChatWindow"_s);
    m_panel->setWindowTitle(u"Kestrane AI"_s);
    WindowMaterial::apply(m_panel, translucent);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new AIChatView(store, m_panel);
    layout->addWidget(m_view);
    m_panel->resize(440, 520);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_panel->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, m_panel->size(),
                                                 screen->availableGeometry()));
}

AIChatController::~AIChatController()
{
    delete m_panel;
}

void AIChatController::show()
{
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}
