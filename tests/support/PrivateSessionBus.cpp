/*
 * Writes a bus configuration into a temporary directory, starts dbus-daemon on it and waits for
 * the address it prints. A failed open, start or wait leaves m_address empty, which is how
 * isRunning() reports failure. The destructor ends the process before the directory is removed.
 */
#include "PrivateSessionBus.h"

#include <QFile>
#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

PrivateSessionBus::PrivateSessionBus()
{
    const QString socket = m_directory.path() + u"/bus"_s;
    const QString configPath = m_directory.path() + u"/session.conf"_s;
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" +
                 QFile::encodeName(socket) +
                 R"(</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    // Flushes the text to disk, since the daemon reads the file from its own process.
    config.close();

    m_daemon.setProgram(u"dbus-daemon"_s);
    m_daemon.setArguments(
        {u"--config-file="_s + configPath, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
    // Forwards standard error only; standard output stays readable here, because the address
    // arrives on it.
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Gone with the test even when the test crashes, so no daemon outlives it holding the output pipes.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon.start();
    if (!m_daemon.waitForStarted())
        return;
    // The daemon prints its address once it accepts connections.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
    }
    // If nothing was printed before the timeout or an early exit, this reads an empty line and the
    // address stays empty.
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}
