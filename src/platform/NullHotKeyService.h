#pragma once

#include "HotKeyService.h"

class LogSink;

// Where the window system offers no global keys (a Wayland session without XWayland): every registration
// is refused. The first instance of the process says so in the log.
class NullHotKeyService final : public HotKeyService
{
    Q_OBJECT

public:
    explicit NullHotKeyService(LogSink &log, QObject *parent = nullptr);

    bool registerHotKey(quint32 signature, quint32 id, QKeyCombination combination,
                        const Label &label) override;
    void unregisterHotKey(quint32 signature, quint32 id) override;
    quint32 lastPressTimestamp() const override { return 0; }
};
