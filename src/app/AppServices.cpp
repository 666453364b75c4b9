/*
 * Creates the core services in the constructor and lends them out as raw pointers or references,
 * while services tied to the window system wait for their first accessor call. Objects held by
 * unique_ptr die with this one; the late ones get the owner as parent and are only remembered
 * here. installLogSink() comes first, because later steps hand DebugLog::sink() to the backends.
 * With persistence, the constructor puts the secure store on hold and launchFinished() lets it go.
 */
#include "AppServices.h"

#include "ApiKeySetting.h"
#include "Clock.h"
#include "DebugLog.h"
#include "FreedesktopNotifier.h"
#include "HotKeyService.h"
#include "LazyHttpTransport.h"
#include "LogSink.h"
#include "LoginItemBackend.h"
#include "ModifierMonitor.h"
#include "OpenRouterTaskSorter.h"
#include "PanelWindowHints.h"
#include "PlatformBackends.h"
#include "SecureStore.h"
#include "SoundPlayer.h"
#include "StateStorage.h"
#include "Workspace.h"

using namespace Qt::StringLiterals;

void AppServices::installLogSink()
{
    DebugLog::installProcessSink(PlatformBackends::createLogSink());
}

std::unique_ptr<FreedesktopNotifier> AppServices::createNotifier()
{
    std::unique_ptr<FreedesktopNotifier> notifier = PlatformBackends::createNotifier();
    FreedesktopNotifier *raw = notifier.get();
    // The notifier is both sender and context, and the lambdas capture nothing, so these
    // connections end with it and do not depend on who takes ownership.
    QObject::connect(raw, &FreedesktopNotifier::permissionGranted, raw,
                     [] { DebugLog::app().info(u"notification permission granted=true"_s); });
    QObject::connect(raw, &FreedesktopNotifier::permissionFailed, raw, [](const QString &description) {
        DebugLog::app().error(u"notification auth error: "_s + description);
    });
    QObject::connect(raw, &FreedesktopNotifier::postFailed, raw, [](const QString &description) {
        DebugLog::app().error(u"notification schedule failed: "_s + description);
    });
    QObject::connect(raw, &FreedesktopNotifier::posted, raw, [](const QString &title) {
        // Tested before the message is built, so without verbose logging the title is neither
        // concatenated nor logged.
        if (DebugLog::isVerbose())
            DebugLog::app().debug(u"notification posted: "_s + title);
    });
    return notifier;
}

// Without persistence m_storage and m_secureStore stay null, which the other methods use as the
// sign of that mode.
AppServices::AppServices(bool persistent, QObject *owner)
    : m_clock(PlatformBackends::createClock())
    , m_loginItems(PlatformBackends::createLoginItems())
    , m_sound(PlatformBackends::createSoundPlayer(&DebugLog::sink()))
    , m_notifier(createNotifier())
    , m_ai(std::make_unique<OpenRouterTaskSorter>(std::make_unique<LazyHttpTransport>()))
    , m_panelHints(PlatformBackends::createPanelWindowHints())
    , m_owner(owner)
{
    if (persistent) {
        m_storage = PlatformBackends::createStateStorage();
        m_secureStore = PlatformBackends::createSecureStore(QString(ApiKeySetting::account));
        // The key is read as the saved state loads; the keyring is reached once the panel is up.
        m_secureStore->hold();
        // The flag lives in the same file as the saved document: read through the storage, a check does
        // not parse the whole document again after every save.
        DebugLog::setVerboseSettingReader(
            [storage = m_storage.get()] { return storage->boolValue(u"Kestrane.DebugVerbose"_s, false); });
    }
}

AppServices::~AppServices()
{
    // The reader captured a raw pointer to the storage, and members are destroyed after this body,
    // so it must be dropped here. An instance without storage installed no reader and leaves the
    // current one alone.
    if (m_storage)
        DebugLog::setVerboseSettingReader({});
}

void AppServices::launchFinished()
{
    if (m_secureStore)
        m_secureStore->release();
}

FocusStoreServices AppServices::storeServices() const
{
    // Every pointer is borrowed and valid only while this object lives; storage and secureStore
    // are null without persistence.
    FocusStoreServices services;
    services.storage = m_storage.get();
    services.secureStore = m_secureStore.get();
    services.clock = m_clock.get();
    services.loginItems = m_loginItems.get();
    services.sound = m_sound.get();
    services.notifier = m_notifier.get();
    services.ai = m_ai.get();
    return services;
}

Notifier &AppServices::notifier() const
{
    // The conversion to Notifier needs the complete FreedesktopNotifier type, which the header
    // only declares.
    return *m_notifier;
}

HotKeyService &AppServices::hotKeyService()
{
    if (!m_hotKeyService)
        m_hotKeyService = PlatformBackends::createHotKeyService(DebugLog::sink(), m_owner);
    return *m_hotKeyService;
}

ModifierMonitor *AppServices::modifierMonitor()
{
    // A null from the factory would reach the caller, and the next call would try again.
    if (!m_modifierMonitor)
        m_modifierMonitor = PlatformBackends::createModifierMonitor(DebugLog::sink(), m_owner);
    return m_modifierMonitor;
}

Workspace &AppServices::workspace()
{
    if (!m_workspace)
        m_workspace = PlatformBackends::createWorkspace(DebugLog::sink(), m_owner);
    return *m_workspace;
}

StatusTrayItem &AppServices::statusItem()
{
    if (!m_statusItem)
        m_statusItem = PlatformBackends::createStatusTrayItem(DebugLog::sink(), m_owner);
    return *m_statusItem;
}

ColorSchemeMonitor *AppServices::colorScheme()
{
    if (!m_colorScheme)
        m_colorScheme = PlatformBackends::createColorSchemeMonitor(m_owner);
    return m_colorScheme;
}
