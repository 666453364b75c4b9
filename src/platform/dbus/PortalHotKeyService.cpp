#include "PortalHotKeyService.h"

#include "LogSink.h"
#include "PortalRequest.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;

// A portal that is D-Bus activated may take a moment to answer the first question.
constexpr int kProbeTimeoutMs = 3000;
constexpr int kCloseTimeoutMs = 1000;

QString keyName(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(u'0' + (key - Qt::Key_0)));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return u"F"_s + QString::number(key - Qt::Key_F1 + 1);
    if (key == Qt::Key_Space)
        return u"space"_s;
    return {};
}

} // namespace

PortalHotKeyService::PortalHotKeyService(const QDBusConnection &connection, LogSink &log,
                                         HotKeyService *fallback, QObject *parent)
    : HotKeyService(parent)
    , m_connection(connection)
    , m_log(log)
    , m_fallback(fallback)
{
    registerPortalShortcutTypes();
    // The slots' D-Bus types must be known before the first connection of the process looks them up.
    qRegisterMetaType<QDBusObjectPath>();
    qRegisterMetaType<QVariantMap>();
    if (m_fallback) {
        m_fallback->setParent(this);
        connect(m_fallback, &HotKeyService::pressed, this, &HotKeyService::pressed);
    }
    m_connection.connect(kService, kPath, kInterface, u"Activated"_s, this,
                         SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    m_connection.connect(kService, kPath, kInterface, u"ShortcutsChanged"_s, this,
                         SLOT(shortcutsChanged(QDBusMessage)));
    createSession();
}

PortalHotKeyService::~PortalHotKeyService()
{
    if (m_session.isEmpty() || !m_connection.isConnected())
        return;
    // Waited for briefly: the process may end right after, before a queued message leaves.
    const QDBusMessage close =
        QDBusMessage::createMethodCall(kService, m_session, u"org.freedesktop.portal.Session"_s, u"Close"_s);
    m_connection.call(close, QDBus::Block, kCloseTimeoutMs);
}

bool PortalHotKeyService::isOffered(const QDBusConnection &connection)
{
    if (!connection.isConnected())
        return false;
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, kPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << kInterface << u"version"_s;
    const QDBusMessage reply = connection.call(get, QDBus::Block, kProbeTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

QString PortalHotKeyService::preferredTrigger(QKeyCombination combination)
{
    const QString key = keyName(combination.key());
    if (key.isEmpty())
        return {};
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers.testFlag(Qt::ControlModifier))
        parts.append(u"CTRL"_s);
    if (modifiers.testFlag(Qt::AltModifier))
        parts.append(u"ALT"_s);
    if (modifiers.testFlag(Qt::ShiftModifier))
        parts.append(u"SHIFT"_s);
    if (modifiers.testFlag(Qt::MetaModifier))
        parts.append(u"LOGO"_s);
    parts.append(key);
    return parts.join(u'+');
}

void PortalHotKeyService::createSession()
{
    QVariantMap options;
    options.insert(u"session_handle_token"_s, PortalRequest::newToken());
    auto *request = new PortalRequest(m_connection, kInterface, u"CreateSession"_s, {}, options, this);
    connect(request, &PortalRequest::finished, this,
            [this](uint response, const QVariantMap &results, const QString &error) {
                const QVariant handle = results.value(u"session_handle"_s);
                m_session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                 : handle.toString();
                if (response != 0 || m_session.isEmpty()) {
                    refuse(u"no session ("_s + (error.isEmpty() ? u"response %1"_s.arg(response) : error) +
                           u')');
                    return;
                }
                m_state = State::ready;
                scheduleBind();
            });
}

bool PortalHotKeyService::registerHotKey(quint32 signature, quint32 id, QKeyCombination combination,
                                         const Label &label)
{
    if (m_state == State::refused)
        return m_fallback && m_fallback->registerHotKey(signature, id, combination, label);
    if (preferredTrigger(combination).isEmpty())
        return false;
    Registration registration{signature, id, combination, label, label.name};
    if (registration.shortcutId.isEmpty())
        registration.shortcutId = u"hotkey-%1"_s.arg(id);
    m_registrations.append(registration);
    scheduleBind();
    return true;
}

void PortalHotKeyService::unregisterHotKey(quint32 signature, quint32 id)
{
    // The portal has no unbinding: a press of a forgotten shortcut is simply not reported.
    m_registrations.removeIf([&](const Registration &registration) {
        return registration.signature == signature && registration.id == id;
    });
    if (m_fallback)
        m_fallback->unregisterHotKey(signature, id);
}

quint32 PortalHotKeyService::lastPressTimestamp() const
{
    return m_fallback ? m_fallback->lastPressTimestamp() : 0;
}

void PortalHotKeyService::scheduleBind()
{
    // The registrations of one start-up go out in one call.
    if (m_bindPending || m_state != State::ready || m_registrations.isEmpty())
        return;
    m_bindPending = true;
    QTimer::singleShot(0, this, [this] {
        m_bindPending = false;
        bind();
    });
}

void PortalHotKeyService::bind()
{
    if (m_state != State::ready)
        return;
    PortalShortcutList shortcuts;
    for (const Registration &registration : std::as_const(m_registrations)) {
        PortalShortcut shortcut;
        shortcut.id = registration.shortcutId;
        shortcut.properties.insert(u"description"_s, registration.label.description.isEmpty()
                                                         ? registration.shortcutId
                                                         : registration.label.description);
        shortcut.properties.insert(u"preferred_trigger"_s, preferredTrigger(registration.combination));
        shortcuts.append(shortcut);
    }
    const QVariantList arguments{QVariant::fromValue(QDBusObjectPath(m_session)),
                                 QVariant::fromValue(shortcuts), QString()};
    auto *request = new PortalRequest(m_connection, kInterface, u"BindShortcuts"_s, arguments, {}, this);
    connect(request, &PortalRequest::finished, this,
            [this](uint response, const QVariantMap &results, const QString &error) {
                if (response != 0) {
                    refuse(u"binding refused ("_s +
                           (error.isEmpty() ? u"response %1"_s.arg(response) : error) + u')');
                    return;
                }
                const auto bound = qdbus_cast<PortalShortcutList>(results.value(u"shortcuts"_s));
                m_log.write(LogSink::Level::info, u"app"_s,
                            u"global hot keys through the desktop portal: "_s + triggersOf(bound));
            });
}

QString PortalHotKeyService::triggersOf(const PortalShortcutList &shortcuts)
{
    QStringList parts;
    for (const PortalShortcut &shortcut : shortcuts) {
        const QString trigger = shortcut.properties.value(u"trigger_description"_s).toString();
        parts.append(shortcut.id + u'=' + (trigger.isEmpty() ? u"(none)"_s : trigger));
    }
    return parts.isEmpty() ? u"(none)"_s : parts.join(u", "_s);
}

void PortalHotKeyService::refuse(const QString &reason)
{
    m_state = State::refused;
    QString message = u"global hot keys refused by the desktop portal: "_s + reason;
    if (m_fallback) {
        int taken = 0;
        for (const Registration &registration : std::as_const(m_registrations)) {
            if (m_fallback->registerHotKey(registration.signature, registration.id, registration.combination,
                                           registration.label))
                ++taken;
        }
        message += u"; %1 of %2 taken as X11 key grabs instead"_s.arg(taken).arg(m_registrations.size());
    }
    m_registrations.clear();
    m_log.write(LogSink::Level::error, u"app"_s, message);
}

void PortalHotKeyService::activated(const QDBusObjectPath &session, const QString &shortcutId, qulonglong,
                                    const QVariantMap &)
{
    if (session.path() != m_session)
        return;
    for (const Registration &registration : std::as_const(m_registrations)) {
        if (registration.shortcutId == shortcutId) {
            Q_EMIT pressed(registration.signature, registration.id);
            return;
        }
    }
}

void PortalHotKeyService::shortcutsChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || qdbus_cast<QDBusObjectPath>(arguments.at(0)).path() != m_session)
        return;
    const auto shortcuts = qdbus_cast<PortalShortcutList>(arguments.at(1));
    m_log.write(LogSink::Level::info, u"app"_s,
                u"global hot keys changed in the desktop's settings: "_s + triggersOf(shortcuts));
}
