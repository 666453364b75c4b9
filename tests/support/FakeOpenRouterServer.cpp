/*
 * Serves HTTP on a free loopback port, driven by socket signals, so the event loop must run for
 * anything to be answered. Each connection's bytes gather in m_buffers until readFrom() has the
 * headers and the announced body. It then records the request, and respond() asks m_responder for
 * the answer, writes it and ends the connection.
 */
#include "FakeOpenRouterServer.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

QJsonObject FakeOpenRouterServer::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

QString FakeOpenRouterServer::Request::message(int index) const
{
    // A body that is not JSON, a missing field or an index out of range gives an empty string, as
    // Qt's JSON accessors return empty values for what is absent.
    return json().value("messages"_L1).toArray().at(index).toObject().value("content"_L1).toString();
}

FakeOpenRouterServer::Response FakeOpenRouterServer::answer(const QString &content)
{
    const QJsonObject message{{"role"_L1, u"assistant"_s}, {"content"_L1, content}};
    const QJsonArray list{QJsonObject{{"message"_L1, message}}};
    return choices(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

FakeOpenRouterServer::Response FakeOpenRouterServer::choices(const QByteArray &choicesJson)
{
    Response response;
    response.body = R"({"id":"gen-1","model":"test/model","choices":)" + choicesJson + "}";
    return response;
}

FakeOpenRouterServer::FakeOpenRouterServer(QObject *parent)
    : QObject(parent)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Buffers are keyed by pointer, so the entry goes before the socket does; a later
                // socket at the same address would otherwise inherit old bytes.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

// A connection still open at the end of a test is closed by the server's destruction, after the buffers
// are gone: its handlers must not run then.
FakeOpenRouterServer::~FakeOpenRouterServer()
{
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

QUrl FakeOpenRouterServer::origin() const
{
    return QUrl(u"http://127.0.0.1:"_s + QString::number(m_server.serverPort()));
}

bool FakeOpenRouterServer::waitForRequests(int count)
{
    // Counts all requests since the server was created, not just those since this call.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, 20'000);
}

void FakeOpenRouterServer::readFrom(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // The blank line has not arrived yet; the bytes stay buffered until the next readyRead.
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only the first colon separates, so "Host: localhost:80" is stored as "host" with the
        // value "localhost:80".
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                   lines.at(i).mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's own length: with headerEnd at 100 and a length of 20, the request
    // is complete at 124 bytes.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    m_requests.append(request);
    respond(socket);
}

void FakeOpenRouterServer::respond(QTcpSocket *socket)
{
    // Without a responder the answer is a 200 with an empty body.
    const Response response = m_responder ? m_responder(m_requests.constLast()) : Response{};
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) +
                      " Fake\r\n"
                      "Content-Type: application/json\r\nConnection: close\r\n";
    if (!response.location.isEmpty())
        head += "Location: " + response.location + "\r\n";
    if (response.closeMidAnswer) {
        // Announces more than it sends: a 30-byte body is announced as 70 and 15 bytes go out. The
        // added 10 keeps even an empty body short of its announcement.
        socket->write(head + "Content-Length: " + QByteArray::number(response.body.size() * 2 + 10) +
                      "\r\n\r\n" + response.body.left(response.body.size() / 2));
        // Hands the bytes to the system first, because abort() discards whatever is still in the
        // socket's write buffer.
        socket->flush();
        socket->abort();
        return;
    }
    if (!response.unannounced)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    socket->write(head + "\r\n" + response.body);
    // Closes only after the pending bytes are written, unlike abort() above.
    socket->disconnectFromHost();
}
