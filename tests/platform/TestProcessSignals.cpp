#include "DataRows.h"
#include "ProcessProtection.h"
#include "TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>

// The process's own protection of the API key, and its quit on the signals a desktop or a terminal sends.
class TestProcessSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undumpable();
    void signalArrivesInTheEventLoop_data();
    void signalArrivesInTheEventLoop();
    void oneInstancePerProcess();
};

void TestProcessSignals::undumpable()
{
    QVERIFY(ProcessProtection::makeUndumpable());
    QVERIFY(!ProcessProtection::isDumpable());
}

void TestProcessSignals::signalArrivesInTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    addDataRow("SIGTERM", int(SIGTERM));
    addDataRow("SIGINT", int(SIGINT));
}

void TestProcessSignals::signalArrivesInTheEventLoop()
{
    QFETCH(int, signalNumber);
    TerminationSignals termination;
    QVERIFY(termination.isInstalled());
    QSignalSpy requested(&termination, &TerminationSignals::quitRequested);
    // Handled, not fatal: the process is still here to see it, and only once the event loop runs.
    QCOMPARE(::raise(signalNumber), 0);
    QCOMPARE(requested.size(), 0);
    QVERIFY(requested.wait(5000));
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).toInt(), signalNumber);
}

void TestProcessSignals::oneInstancePerProcess()
{
    TerminationSignals first;
    TerminationSignals second;
    QVERIFY(first.isInstalled());
    QVERIFY(!second.isInstalled());
    QSignalSpy requested(&first, &TerminationSignals::quitRequested);
    QCOMPARE(::raise(SIGTERM), 0);
    QVERIFY(requested.wait(5000));
}

QTEST_GUILESS_MAIN(TestProcessSignals)
#include "TestProcessSignals.moc"
