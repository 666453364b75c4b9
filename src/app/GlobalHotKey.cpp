#include "GlobalHotKey.h"

#include "HotKeyService.h"

#include <QHash>
#include <QObject>

using namespace Qt::StringLiterals;

namespace {

// The first four characters folded into one number, the first in the highest byte.
qint32 fourCharCode(QStringView text)
{
    quint32 code = 0;
    int count = 0;
    for (char32_t scalar : text.toUcs4()) {
        if (count++ == 4)
            break;
        code = code * 256 + scalar;
    }
    return static_cast<qint32>(code);
}

// Process-wide, main thread only: the action of every registered hot key and the next number to hand out.
struct HotKeyTable
{
    QHash<quint32, std::function<void()>> handlers;
    quint32 nextID = 1;
};

HotKeyTable &table()
{
    static HotKeyTable shared;
    return shared;
}

// Receives every press of every service, queued, so an action never runs inside the window system's event.
class HotKeyDispatcher : public QObject
{
    Q_OBJECT

public:
    static HotKeyDispatcher &instance()
    {
        static HotKeyDispatcher dispatcher;
        return dispatcher;
    }

public Q_SLOTS:
    // The action is looked up when the press is handled: a hot key destroyed in between does nothing.
    void dispatch(quint32, quint32 id)
    {
        const auto found = table().handlers.constFind(id);
        if (found == table().handlers.cend())
            return;
        const std::function<void()> action = *found;
        action();
    }
};

} // namespace

quint32 GlobalHotKey::signature()
{
    return static_cast<quint32>(fourCharCode(u"KEST"));
}

std::unique_ptr<GlobalHotKey> GlobalHotKey::create(Qt::Key keyCode, Qt::KeyboardModifiers modifiers,
                                                   std::function<void()> action, HotKeyService &service,
                                                   const HotKeyService::Label &label)
{
    HotKeyTable &shared = table();
    const quint32 id = shared.nextID++;
    shared.handlers.insert(id, std::move(action));
    // One handler per service, connected the first time a hot key uses it.
    QObject::connect(&service, &HotKeyService::pressed, &HotKeyDispatcher::instance(),
                     &HotKeyDispatcher::dispatch,
                     static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    if (!service.registerHotKey(signature(), id, QKeyCombination(modifiers, keyCode), label)) {
        shared.handlers.remove(id);
        return nullptr;
    }
    return std::unique_ptr<GlobalHotKey>(new GlobalHotKey(id, service));
}

GlobalHotKey::GlobalHotKey(quint32 id, HotKeyService &service)
    : m_service(&service)
    , m_id(id)
{}

GlobalHotKey::~GlobalHotKey()
{
    if (m_service)
        m_service->unregisterHotKey(signature(), m_id);
    table().handlers.remove(m_id);
}

#include "GlobalHotKey.moc"
