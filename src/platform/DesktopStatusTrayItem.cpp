/*
 * Keeps up to two forms of one tray icon in step: the setters store the menu, icon and tool tip
 * and pass them to whichever forms exist, and follow() chooses the visible form by asking the
 * notifier whether it is registered. The notifier's two signals, show() and its grace timer all
 * lead to follow(), so it has to bear repeated calls in any order.
 */
#include "DesktopStatusTrayItem.h"

#include "LogSink.h"
#include "StatusNotifierItem.h"

#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// How long the bus may take to tell whether a host shows the item before the embedded tray is used; a host
// that answers later still wins.
constexpr int kRegistrationGraceMs = 1500;

} // namespace

DesktopStatusTrayItem::DesktopStatusTrayItem(const QDBusConnection &connection, LogSink &log,
                                             EmbeddedFactory makeEmbedded, QObject *parent)
    : StatusTrayItem(parent)
    , m_log(log)
    , m_makeEmbedded(std::move(makeEmbedded))
{
    m_notifier = new StatusNotifierItem(connection, log, this);
    connect(m_notifier, &StatusTrayItem::activated, this, &StatusTrayItem::activated);
    connect(m_notifier, &StatusTrayItem::contextMenuRequested, this, &StatusTrayItem::contextMenuRequested);
    connect(m_notifier, &StatusNotifierItem::registeredChanged, this, &DesktopStatusTrayItem::follow);
    connect(m_notifier, &StatusNotifierItem::registrationAnswered, this, &DesktopStatusTrayItem::follow);
}

bool DesktopStatusTrayItem::usesStatusNotifier() const
{
    return m_notifier->isRegistered();
}

void DesktopStatusTrayItem::setMenu(QMenu *menu)
{
    // Held weakly: a menu destroyed before the embedded form is made reaches that form as null,
    // not as a dangling pointer.
    m_menu = menu;
    m_notifier->setMenu(menu);
    if (m_embedded)
        m_embedded->setMenu(menu);
}

void DesktopStatusTrayItem::setIcon(const QIcon &icon)
{
    m_icon = icon;
    m_notifier->setIcon(icon);
    if (m_embedded)
        m_embedded->setIcon(icon);
}

void DesktopStatusTrayItem::setToolTip(const QString &toolTip)
{
    m_toolTip = toolTip;
    m_notifier->setToolTip(toolTip);
    if (m_embedded)
        m_embedded->setToolTip(toolTip);
}

void DesktopStatusTrayItem::setLabel(const QString &label, const QString &guide)
{
    m_label = label;
    m_guide = guide;
    m_notifier->setLabel(label, guide);
}

void DesktopStatusTrayItem::show()
{
    // Set before the notifier is shown, since follow() ignores a signal that arrives while this is
    // still false.
    m_shown = true;
    m_notifier->show();
    if (m_notifier->isRegistered())
        follow();
    else
        // The look at the bus gets a moment; without a watcher its answer comes at once.
        QTimer::singleShot(kRegistrationGraceMs, this, &DesktopStatusTrayItem::follow);
}

void DesktopStatusTrayItem::hide()
{
    m_shown = false;
    m_notifier->hide();
    if (m_embedded)
        m_embedded->hide();
}

QRect DesktopStatusTrayItem::geometry() const
{
    // An empty rectangle means the position is unknown: the notifier is registered, or no embedded
    // form has been made yet.
    if (m_embedded && !m_notifier->isRegistered())
        return m_embedded->geometry();
    return {};
}

void DesktopStatusTrayItem::follow()
{
    // hide() does not cancel the grace timer, so a late timeout or bus answer must not bring the
    // icon back.
    if (!m_shown)
        return;
    const bool notifier = m_notifier->isRegistered();
    if (notifier) {
        if (m_embedded)
            m_embedded->hide();
    } else {
        if (!m_embedded) {
            m_embedded = m_makeEmbedded(this);
            connect(m_embedded, &StatusTrayItem::activated, this, &StatusTrayItem::activated);
            connect(m_embedded, &StatusTrayItem::contextMenuRequested, this,
                    &StatusTrayItem::contextMenuRequested);
            // Setters called before now reached only the notifier, so the stored values are
            // replayed here.
            m_embedded->setMenu(m_menu);
            m_embedded->setIcon(m_icon);
            m_embedded->setToolTip(m_toolTip);
        }
        m_embedded->show();
    }
    // Starts at -1, which matches neither form, so the first choice is logged. A host answering
    // after the grace time gives -1, 0, 1 and two log lines; further calls with 1 add none.
    if (m_announced != int(notifier)) {
        m_announced = int(notifier);
        m_log.write(LogSink::Level::info, u"ui"_s,
                    notifier ? u"status item: StatusNotifierItem"_s : u"status item: embedded tray icon"_s);
    }
}
