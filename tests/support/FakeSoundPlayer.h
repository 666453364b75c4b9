#pragma once

#include "SoundPlayer.h"

#include <QStringList>

// Records the names of the sounds instead of playing them.
class FakeSoundPlayer final : public SoundPlayer
{
public:
    void play(const QString &systemSoundName) override { played.append(systemSoundName); }

    QStringList played;
};
