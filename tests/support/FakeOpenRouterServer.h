#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QTcpSocket;

// A stand-in for the chat-completions service on 127.0.0.1: it records every request it receives and
// answers each one with the configured response.
class FakeOpenRouterServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;

        QJsonObject json() const;
        // The content of messages[index].
        QString message(int index) const;
    };

    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray location;         // sent as Location when set
        bool closeMidAnswer = false; // announce the body, send half of it and hang up
        bool unannounced = false;    // no Content-Length: the body ends where the connection does
    };

    // A 200 answer whose first choice carries `content`.
    static Response answer(const QString &content);
    // A 200 answer with the given "choices" array as its JSON text.
    static Response choices(const QByteArray &choicesJson);

    explicit FakeOpenRouterServer(QObject *parent = nullptr);
    ~FakeOpenRouterServer() override;

    // http://127.0.0.1:<port>
    QUrl origin() const;
    void setResponse(const Response &response)
    {
        m_responder = [response](const Request &) {
            return response;
        };
    }
    // For answers that depend on what was asked, such as the ids of the tasks sent.
    void setResponder(std::function<Response(const Request &)> responder)
    {
        m_responder = std::move(responder);
    }
    const QList<Request> &requests() const { return m_requests; }
    int connectionCount() const { return m_connections; }
    // Spins the event loop until `count` requests have been answered (or a generous limit passes).
    bool waitForRequests(int count);

private:
    void readFrom(QTcpSocket *socket);
    void respond(QTcpSocket *socket);

    QTcpServer m_server;
    std::function<Response(const Request &)> m_responder;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_connections = 0;
};
