#pragma once

#include "HttpTransport.h"

#include <memory>

class QNetworkAccessManager;

// HTTP on QtNetwork. The exchange runs on the network stack's own thread; the manager is made at the first
// post, on the thread that posts, and answers come back there.
class NetworkHttpTransport : public HttpTransport
{
public:
    NetworkHttpTransport();
    ~NetworkHttpTransport() override;

    void post(const Request &request, QObject *context, Done done) override;

private:
    QNetworkAccessManager &network();

    std::unique_ptr<QNetworkAccessManager> m_network;
};
