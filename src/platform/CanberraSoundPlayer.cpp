#include "CanberraSoundPlayer.h"

#include "PlatformInfo.h"

#include <canberra.h>

using namespace Qt::StringLiterals;

CanberraSoundPlayer::CanberraSoundPlayer()
    : m_library(u"canberra"_s, 0)
{}

CanberraSoundPlayer::~CanberraSoundPlayer()
{
    // The library itself stays loaded: its playback thread may still be finishing a sound.
    if (m_context)
        m_destroy(m_context);
}

QByteArray CanberraSoundPlayer::eventIdFor(const QString &systemSoundName)
{
    if (systemSoundName == "Tink"_L1)
        return "message";
    if (systemSoundName == "Funk"_L1)
        return "dialog-warning";
    if (systemSoundName == "Glass"_L1)
        return "complete";
    return {};
}

bool CanberraSoundPlayer::open()
{
    if (m_triedOpen)
        return m_context != nullptr;
    m_triedOpen = true;
    if (!m_library.load())
        return false;
    const auto create = reinterpret_cast<Create>(m_library.resolve("ca_context_create"));
    const auto changeProps = reinterpret_cast<ChangeProps>(m_library.resolve("ca_context_change_props"));
    m_play = reinterpret_cast<Play>(m_library.resolve("ca_context_play"));
    m_destroy = reinterpret_cast<Destroy>(m_library.resolve("ca_context_destroy"));
    if (!create || !changeProps || !m_play || !m_destroy)
        return false;
    ca_context *context = nullptr;
    if (create(&context) != CA_SUCCESS)
        return false;
    m_context = context;
    const QByteArray name = PlatformInfo::applicationName().toUtf8();
    const QByteArray id = PlatformInfo::applicationId().toUtf8();
    changeProps(m_context, CA_PROP_APPLICATION_NAME, name.constData(), CA_PROP_APPLICATION_ID, id.constData(),
                nullptr);
    return true;
}

void CanberraSoundPlayer::play(const QString &systemSoundName)
{
    const QByteArray eventId = eventIdFor(systemSoundName);
    if (eventId.isEmpty() || !open())
        return;
    // Playback runs in libcanberra's own thread; the call returns at once. A missing sound server only
    // yields an error code, which is of no use to anyone here.
    m_play(m_context, 0, CA_PROP_EVENT_ID, eventId.constData(), nullptr);
}
