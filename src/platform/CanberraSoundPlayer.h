#pragma once

#include "SoundPlayer.h"

#include <QByteArray>

struct ca_context;

// Plays the named sounds as freedesktop sound-theme events through libcanberra, which picks the desktop's
// sound server. Without a sound server, or for a name it does not know, it stays silent.
class CanberraSoundPlayer final : public SoundPlayer
{
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer &) = delete;
    CanberraSoundPlayer &operator=(const CanberraSoundPlayer &) = delete;

    void play(const QString &systemSoundName) override;

    // The sound-theme event id for a named sound, or an empty array for an unknown name.
    static QByteArray eventIdFor(const QString &systemSoundName);

private:
    ca_context *m_context = nullptr;
};
