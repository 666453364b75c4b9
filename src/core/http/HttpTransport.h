#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

// One HTTP exchange, in Qt Core types only: the network module implements it on QtNetwork, and core, which
// decides what is sent and reads the answer, never links the network stack. A post returns at once; its
// callback runs later on the thread of `context` (never inside the call), and not at all once `context` is
// gone, which also ends the exchange.
class HttpTransport
{
public:
    // The code of an answer that ended without an error.
    static constexpr int kNoError = 0;
    // The code of an exchange that never started because there is nothing to send it with.
    static constexpr int kUnavailable = -1;

    struct Request
    {
        QUrl url;
        // Sent as given, each exactly once; none follows a redirect to another origin.
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // A longer answer is refused as soon as it is announced or seen, and never held whole.
        qsizetype maximumAnswerBytes = 0;
        // The longest pause in the transfer before it is given up as timed out.
        int transferTimeoutMilliseconds = 0;
    };

    struct Answer
    {
        // The HTTP status, when an HTTP answer came at all.
        std::optional<int> status;
        // The whole body; empty when it was too large.
        QByteArray body;
        bool tooLarge = false;
        // kNoError, kUnavailable, or the transport's own code for what went wrong, with its text.
        int error = kNoError;
        QString errorString;
    };

    using Done = std::function<void(const Answer &)>;

    // What the network module exports under kModuleFactory: a new transport, which the caller owns.
    using ModuleFactory = HttpTransport *(*)();
    static constexpr char kModuleFactory[] = "kestrane_create_http_transport";

    virtual ~HttpTransport() = default;

    virtual void post(const Request &request, QObject *context, Done done) = 0;

protected:
    HttpTransport() = default;
    HttpTransport(const HttpTransport &) = default;
    HttpTransport &operator=(const HttpTransport &) = default;
};
