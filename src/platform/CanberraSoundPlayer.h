#pragma once

#include "SoundPlayer.h"

#include <QByteArray>
#include <QLibrary>

class LogSink;
struct ca_context;

// Plays the named sounds as freedesktop sound-theme events through libcanberra, which picks the desktop's
// sound server. Without a sound server or device, without the library, or for a name it does not know, it
// stays silent: ALSA's own complaints are kept off standard error, and the log (when there is one) says once
// that sounds are unavailable. The library (with its codecs and sound-file cache) is loaded by the first
// sound, not with the program: most runs play none in their first seconds, and many play none at all.
class CanberraSoundPlayer final : public SoundPlayer
{
public:
    explicit CanberraSoundPlayer(LogSink *log = nullptr);
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer &) = delete;
    CanberraSoundPlayer &operator=(const CanberraSoundPlayer &) = delete;

    void play(const QString &systemSoundName) override;

    // The sound-theme event id for a named sound, or an empty array for an unknown name.
    static QByteArray eventIdFor(const QString &systemSoundName);

private:
    using Create = int (*)(ca_context **);
    using ChangeProps = int (*)(ca_context *, ...);
    using Play = int (*)(ca_context *, uint32_t, ...);
    using Destroy = int (*)(ca_context *);
    using StrError = const char *(*)(int);

    // Loads the library and makes the context on the first call; false when either is not to be had.
    bool open();
    void reportUnavailable(const QString &reason);

    LogSink *m_log = nullptr;
    QLibrary m_library;
    QLibrary m_alsa;
    bool m_reported = false;
    bool m_triedOpen = false;
    ca_context *m_context = nullptr;
    Play m_play = nullptr;
    Destroy m_destroy = nullptr;
    StrError m_strError = nullptr;
};
