/*
 * Puts off loading the network module until a request needs it, then hands every request to the
 * transport that module made. post() calls load() while m_transport is empty; load() walks the
 * directories in order and stops at the first module that yields a factory. Once m_transport is
 * set, later posts go straight to it.
 */
#include "LazyHttpTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

QString LazyHttpTransport::moduleFileName()
{
    return QStringLiteral(KESTRANE_NETWORK_MODULE);
}

QStringList LazyHttpTransport::applicationDirectories()
{
    const QString executableDirectory = QCoreApplication::applicationDirPath();
    return {executableDirectory, QDir::cleanPath(executableDirectory + u"/../lib/kestrane"_s)};
}

LazyHttpTransport::LazyHttpTransport(QStringList directories)
    : m_directories(std::move(directories))
{}

// The module stays loaded: the transport's code and the network stack it brought are in use until the
// process ends.
LazyHttpTransport::~LazyHttpTransport() = default;

QString LazyHttpTransport::load()
{
    QStringList failures;
    for (const QString &directory : std::as_const(m_directories)) {
        const QString path = QDir(directory).filePath(moduleFileName());
        // QLibrary would name the last of the variants it tried, which is not the file looked for.
        if (!QFileInfo::exists(path)) {
            failures.append(path + u": no such file"_s);
            continue;
        }
        // This local QLibrary going out of scope does not unload the module; only an explicit
        // unload() would, as in the branch without a factory.
        QLibrary module(path);
        if (!module.load()) {
            failures.append(path + u": "_s + module.errorString());
            continue;
        }
        const auto factory = reinterpret_cast<ModuleFactory>(module.resolve(kModuleFactory));
        if (!factory) {
            failures.append(path + u": it does not export "_s + QLatin1StringView(kModuleFactory));
            module.unload();
            continue;
        }
        m_transport.reset(factory());
        return {};
    }
    return u"the network module could not be loaded ("_s + failures.join(u"; "_s) + u')';
}

void LazyHttpTransport::post(const Request &request, QObject *context, Done done)
{
    if (!m_transport) {
        // An empty string means success. The failure text has fixed words around the list, so it
        // is non-empty even when there were no directories to try.
        if (const QString failure = load(); !failure.isEmpty()) {
            Answer answer;
            answer.error = kUnavailable;
            answer.errorString = failure;
            // Queued, so `done` runs from the event loop of the thread of `context` and not inside
            // post().
            QMetaObject::invokeMethod(
                context, [done = std::move(done), answer = std::move(answer)] { done(answer); },
                Qt::QueuedConnection);
            return;
        }
    }
    m_transport->post(request, context, std::move(done));
}
