#include "SingleInstance.h"

#include "PlatformInfo.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A start that waits longer than this for the running one to answer gives up: a hung first instance must
// not also hang every later start.
constexpr int kAnswerTimeoutMilliseconds = 5000;

QString methodName(SingleInstance::Request request)
{
    switch (request) {
    case SingleInstance::Request::togglePanel:
        return u"TogglePanel"_s;
    case SingleInstance::Request::hidePanel:
        return u"HidePanel"_s;
    case SingleInstance::Request::newTodo:
        return u"NewTodo"_s;
    case SingleInstance::Request::showPanel:
        break;
    }
    return u"ShowPanel"_s;
}

} // namespace

QString SingleInstance::objectPath()
{
    return u"/app/kestrane/Kestrane"_s;
}

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{}

SingleInstance::~SingleInstance()
{
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor);
}

QString SingleInstance::failure() const
{
    return m_failure;
}

void SingleInstance::ShowPanel()
{
    Q_EMIT showPanelRequested();
}

void SingleInstance::TogglePanel()
{
    Q_EMIT togglePanelRequested();
}

void SingleInstance::HidePanel()
{
    Q_EMIT hidePanelRequested();
}

void SingleInstance::NewTodo()
{
    Q_EMIT newTodoRequested();
}

SingleInstance::Claim SingleInstance::claim(Request request, const QString &busName,
                                            const QString &lockFilePath)
{
    const QString name = busName.isEmpty() ? PlatformInfo::applicationId() : busName;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()) {
        // The object is there before the name, so a start that finds the name always finds the object.
        bus.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots);
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
            bus.unregisterObject(objectPath());
            QDBusMessage call = QDBusMessage::createMethodCall(
                name, objectPath(), u"app.kestrane.Kestrane.Instance"_s, methodName(request));
            const QDBusMessage answer = bus.call(call, QDBus::Block, kAnswerTimeoutMilliseconds);
            if (answer.type() == QDBusMessage::ReplyMessage)
                return Claim::askedRunningInstance;
            m_failure = u"another Kestrane owns "_s + name + u" on the session bus but did not answer: "_s +
                        answer.errorMessage();
            return Claim::heldElsewhere;
        }
    }
    return lockFile(lockFilePath.isEmpty() ? PlatformInfo::configDirectory() + u"/Kestrane.instance.lock"_s
                                           : lockFilePath);
}

SingleInstance::Claim SingleInstance::lockFile(const QString &path)
{
    // flock() is released by the kernel when the process ends, however it ends: no stale lock to clean up.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        // Without the file nothing can be locked; the settings file next to it cannot be written either, so
        // a second writer has nothing to overwrite.
        return Claim::owned;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(descriptor);
        if (!held)
            return Claim::owned;
        m_failure = u"another Kestrane of this user is running (it holds "_s + path + u')';
        return Claim::heldElsewhere;
    }
    m_lockDescriptor = descriptor;
    return Claim::owned;
}
