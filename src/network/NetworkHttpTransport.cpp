/*
 * Posts a request through one lazily made network manager and gathers the answer in a buffer
 * shared by the reply's signal handlers. The announced length is checked first, then the bytes are
 * counted as they arrive, and either check can abort the exchange. Every ending, aborts included,
 * passes through the finished handler, which schedules the reply's deletion and calls back unless
 * the context is gone.
 */
#include "NetworkHttpTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// The body as it arrives, up to the cap. Qt's own buffer is bounded too, so that a fast sender cannot pile
// up more than a chunk behind the reader.
struct AnswerBody
{
    QByteArray bytes;
    bool tooLarge = false;
};

constexpr qint64 kReadBufferBytes = 256 * 1024;

HttpTransport::Answer answerOf(QNetworkReply *reply, QByteArray body, bool tooLarge)
{
    HttpTransport::Answer answer;
    // The attribute is invalid when no HTTP answer came, for example after a failed connection;
    // the status then stays unset instead of reading as 0.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        answer.status = status.toInt();
    answer.tooLarge = tooLarge;
    if (!tooLarge)
        answer.body = std::move(body);
    // A refused answer was usually aborted, so it can carry a transport error as well as
    // `tooLarge`.
    if (reply->error() != QNetworkReply::NoError) {
        answer.error = reply->error();
        answer.errorString = reply->errorString();
    }
    return answer;
}

} // namespace

NetworkHttpTransport::NetworkHttpTransport() = default;

NetworkHttpTransport::~NetworkHttpTransport() = default;

// A QNetworkAccessManager may be used only on the thread it lives on, so the first post fixes the
// thread for all later ones.
QNetworkAccessManager &NetworkHttpTransport::network()
{
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
        // Credentials in the headers must never follow a redirect to another host.
        m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *m_network;
}

void NetworkHttpTransport::post(const Request &request, QObject *context, Done done)
{
    QNetworkRequest networkRequest(request.url);
    networkRequest.setTransferTimeout(request.transferTimeoutMilliseconds);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    const qsizetype cap = request.maximumAnswerBytes;
    QNetworkReply *reply = network().post(networkRequest, request.body);
    reply->setReadBufferSize(kReadBufferBytes);
    auto body = std::make_shared<AnswerBody>();
    const auto refuse = [reply, body] {
        // Set before the abort, because abort() emits finished at once and that handler reads the
        // flag.
        body->tooLarge = true;
        body->bytes = QByteArray();
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body, refuse, cap] {
        bool known = false;
        const qlonglong announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > cap && !body->tooLarge)
            refuse();
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, body, refuse, cap] {
        if (body->tooLarge)
            return;
        // Asks for one byte more than still fits, which tells a full answer from an overlong one.
        // With a cap of 100 and 90 bytes held, it reads up to 11: 10 make exactly 100 and are
        // kept, 11 make 101 and are refused.
        const QByteArray chunk = reply->read(cap - body->bytes.size() + 1);
        if (body->bytes.size() + chunk.size() > cap)
            return refuse();
        body->bytes += chunk;
    });
    // A flag rather than a QPointer: the abort below finishes the reply while `context` is being destroyed.
    auto wanted = std::make_shared<bool>(true);
    QObject::connect(context, &QObject::destroyed, reply, [reply, wanted] {
        *wanted = false;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, wanted, body, cap, done = std::move(done)] {
                         // Deleted later, not here, since the reply is still emitting this signal.
                         reply->deleteLater();
                         if (!*wanted)
                             return;
                         // Picks up bytes that arrived without a readyRead of their own, under the
                         // same one-byte-over rule.
                         if (!body->tooLarge)
                             body->bytes += reply->read(cap - body->bytes.size() + 1);
                         const bool tooLarge = body->tooLarge || body->bytes.size() > cap;
                         done(answerOf(reply, std::move(body->bytes), tooLarge));
                     });
}
