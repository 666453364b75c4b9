#include "CanberraSoundPlayer.h"

#include "PlatformInfo.h"

#include <canberra.h>

using namespace Qt::StringLiterals;

CanberraSoundPlayer::CanberraSoundPlayer()
{
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        return;
    }
    const QByteArray name = PlatformInfo::applicationName().toUtf8();
    const QByteArray id = PlatformInfo::applicationId().toUtf8();
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, name.constData(), CA_PROP_APPLICATION_ID,
                            id.constData(), nullptr);
}

CanberraSoundPlayer::~CanberraSoundPlayer()
{
    if (m_context)
        ca_context_destroy(m_context);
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

void CanberraSoundPlayer::play(const QString &systemSoundName)
{
    const QByteArray eventId = eventIdFor(systemSoundName);
    if (!m_context || eventId.isEmpty())
        return;
    // Playback runs in libcanberra's own thread; the call returns at once. A missing sound server only
    // yields an error code, which is of no use to anyone here.
    ca_context_play(m_context, 0, CA_PROP_EVENT_ID, eventId.constData(), nullptr);
}
