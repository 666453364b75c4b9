#include "CanberraSoundPlayer.h"

#include "LogSink.h"
#include "PlatformInfo.h"

#include <canberra.h>

using namespace Qt::StringLiterals;

namespace {

// ALSA writes every failed lookup of a sound card to standard error, eight lines per sound on a machine
// without one. Its error handler is process-wide; nothing else in the process uses ALSA.
extern "C" void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}
using AlsaErrorHandler = void (*)(const char *, int, const char *, int, const char *, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

} // namespace

CanberraSoundPlayer::CanberraSoundPlayer(LogSink *log)
    : m_log(log)
    , m_library(u"canberra"_s, 0)
    , m_alsa(u"asound"_s, 2)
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
    // Before libcanberra's ALSA backend loads the library itself: the same loaded copy is shared.
    if (m_alsa.load()) {
        if (const auto setHandler =
                reinterpret_cast<SetAlsaErrorHandler>(m_alsa.resolve("snd_lib_error_set_handler")))
            setHandler(&ignoreAlsaError);
    }
    if (!m_library.load()) {
        reportUnavailable(u"libcanberra not found"_s);
        return false;
    }
    const auto create = reinterpret_cast<Create>(m_library.resolve("ca_context_create"));
    const auto changeProps = reinterpret_cast<ChangeProps>(m_library.resolve("ca_context_change_props"));
    m_play = reinterpret_cast<Play>(m_library.resolve("ca_context_play"));
    m_destroy = reinterpret_cast<Destroy>(m_library.resolve("ca_context_destroy"));
    m_strError = reinterpret_cast<StrError>(m_library.resolve("ca_strerror"));
    if (!create || !changeProps || !m_play || !m_destroy) {
        reportUnavailable(u"libcanberra incomplete"_s);
        return false;
    }
    ca_context *context = nullptr;
    if (create(&context) != CA_SUCCESS) {
        reportUnavailable(u"no libcanberra context"_s);
        return false;
    }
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
    // Playback runs in libcanberra's own thread; the call returns at once. A missing sound server or device
    // yields an error code (without a device, "not found", as for a missing sound file), reported once: a
    // device that appears later is still used.
    const int result = m_play(m_context, 0, CA_PROP_EVENT_ID, eventId.constData(), nullptr);
    if (result != CA_SUCCESS)
        reportUnavailable(m_strError ? QString::fromUtf8(m_strError(result)) : QString::number(result));
}

void CanberraSoundPlayer::reportUnavailable(const QString &reason)
{
    if (m_reported || !m_log)
        return;
    m_reported = true;
    m_log->write(LogSink::Level::info, u"app"_s, u"sounds unavailable: "_s + reason);
}
