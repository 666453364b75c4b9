/*
 * Exercises an HTTP transport that gets its network code from a module file, with a local fake
 * server as the other end. One test posts through the transport directly; the other puts it under
 * a task sorter and asks twice, before and after the module file is in place. Both read the
 * outcome from callbacks, so they spin the event loop until an answer is there or 30 seconds are
 * over.
 */
#include "FakeOpenRouterServer.h"
#include "LazyHttpTransport.h"
#include "OpenRouterTaskSorter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

class TestLazyHttpTransport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void postsThroughTheModule();
    void missingModuleFailsUntilItIsThere();

private:
    std::unique_ptr<TestEnvironment> m_environment;
};

namespace {

const QString kModulePath = QStringLiteral(KESTRANE_NETWORK_MODULE_PATH);

// One chat through `sorter`; an answer that came inside the call does not count.
std::optional<AIResult<QString>> chat(OpenRouterTaskSorter &sorter)
{
    // The callback writes to the locals below, so it is tied to this context, which dies with them
    // when the function returns after a timeout.
    QObject context;
    std::optional<AIResult<QString>> result;
    bool returned = false;
    sorter.chat(u"?"_s, {}, {}, u"sk-test"_s, {}, &context, [&](const AIResult<QString> &answer) {
        if (returned)
            result = answer;
    });
    returned = true;
    (void)QTest::qWaitFor([&] { return result.has_value(); }, 30'000);
    return result;
}

} // namespace

void TestLazyHttpTransport::init()
{
    m_environment = std::make_unique<TestEnvironment>();
}

void TestLazyHttpTransport::postsThroughTheModule()
{
    FakeOpenRouterServer server;
    // 201 rather than the usual 200 shows that the transport hands the status on as received and
    // does not reduce it to success or failure.
    server.setResponse({201, "created", {}, false});
    LazyHttpTransport transport({QFileInfo(kModulePath).absolutePath()});

    HttpTransport::Request request;
    request.url = server.origin().resolved(QUrl(u"/api/v1/chat/completions"_s));
    request.headers = {{"Authorization", "Bearer sk-test"}, {"Content-Type", "application/json"}};
    request.body = "{}";
    request.maximumAnswerBytes = 1024;
    request.transferTimeoutMilliseconds = 30'000;
    QObject context;
    std::optional<HttpTransport::Answer> answer;
    transport.post(request, &context, [&](const HttpTransport::Answer &received) { answer = received; });
    QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, 30'000));

    QCOMPARE(answer->status, std::optional<int>(201));
    QCOMPARE(answer->body, "created");
    QCOMPARE(answer->error, HttpTransport::kNoError);
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().constFirst().headers.value("authorization"), "Bearer sk-test");
    QCOMPARE(server.requests().constFirst().body, "{}");
}

void TestLazyHttpTransport::missingModuleFailsUntilItIsThere()
{
    FakeOpenRouterServer server;
    server.setResponse(FakeOpenRouterServer::answer(u"hello"_s));
    // The directory exists but is empty, so the first request fails for want of the module file
    // and not of its directory.
    const QString directory = m_environment->root() + u"/modules"_s;
    QVERIFY(QDir().mkpath(directory));
    OpenRouterTaskSorter sorter(std::make_unique<LazyHttpTransport>(QStringList{directory}), server.origin(),
                                nullptr);

    const std::optional<AIResult<QString>> missing = chat(sorter);
    QVERIFY(missing && !missing->ok());
    QCOMPARE(missing->error().kind(), AIError::Kind::network);
    const QString expectedPath = QDir(directory).filePath(LazyHttpTransport::moduleFileName());
    QVERIFY2(missing->error().description().contains(expectedPath),
             qPrintable(missing->error().description()));
    // The failure comes before any connection is opened.
    QCOMPARE(server.connectionCount(), 0);

    // Once the module is where it is looked for, the next request loads it and is sent. A link, so that the
    // process keeps one copy of the module whichever test loaded it first.
    QVERIFY(QFile::link(kModulePath, expectedPath));
    // This is the same sorter and transport as before, so a failed load must not be remembered as
    // final.
    const std::optional<AIResult<QString>> loaded = chat(sorter);
    QVERIFY(loaded && loaded->ok());
    QCOMPARE(loaded->value(), u"hello"_s);
    QCOMPARE(server.requests().size(), 1);
}

QTEST_GUILESS_MAIN(TestLazyHttpTransport)
#include "TestLazyHttpTransport.moc"
