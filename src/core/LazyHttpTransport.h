#pragma once

#include "HttpTransport.h"

#include <QStringList>
#include <memory>

// The network module, loaded when the first request is posted: QtNetwork and what it brings (proxy
// discovery, Kerberos, brotli) cost start-up time and memory, and most runs never send a request. A module
// that cannot be loaded ends that request with kUnavailable and a text naming where it was looked for and
// why it failed; the next request tries again. Used from one thread.
class LazyHttpTransport : public HttpTransport
{
public:
    // The module's file name, and where the application looks for it: beside the executable (the build
    // tree), then in lib/kestrane beside the installed bin/.
    static QString moduleFileName();
    static QStringList applicationDirectories();

    // Looks for the module in `directories`, in order.
    explicit LazyHttpTransport(QStringList directories = applicationDirectories());
    ~LazyHttpTransport() override;

    void post(const Request &request, QObject *context, Done done) override;

private:
    // Loads the module and makes the transport; returns why it could not, or nothing.
    QString load();

    QStringList m_directories;
    std::unique_ptr<HttpTransport> m_transport;
};
