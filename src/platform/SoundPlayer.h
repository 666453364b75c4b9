#pragma once

#include <QString>

// Plays one of the named system sounds ("Tink", "Funk", "Glass"). A missing sound server is ignored.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString &systemSoundName) = 0;
};
