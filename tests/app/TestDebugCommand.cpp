#include "DebugCommand.h"
#include "KestraneMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDebugCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatch_data();
    void dispatch();
    void selfCheck();
};

Q_DECLARE_METATYPE(DebugCommand::Kind)

void TestDebugCommand::dispatch_data()
{
    using Kind = DebugCommand::Kind;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("goal");
    QTest::addColumn<QString>("usage");

    const QString splitUsage = u"--debug-split requires a task title"_s;
    const QString sortUsage = u"--debug-sort requires at least two task titles"_s;

    QTest::newRow("none") << QStringList{} << Kind::none << QStringList{} << QString() << QString();
    QTest::newRow("lone goal") << QStringList{u"--goal"_s} << Kind::none << QStringList{} << QString() << QString();
    QTest::newRow("unrelated") << QStringList{u"--verbose"_s, u"--marketing-demo"_s} << Kind::none
                               << QStringList{} << QString() << QString();
    QTest::newRow("split last") << QStringList{u"--debug-sort"_s, u"A"_s, u"B"_s, u"--debug-split"_s}
                                << Kind::usageError << QStringList{} << QString() << splitUsage;
    QTest::newRow("split wins") << QStringList{u"--debug-split"_s, u"T"_s, u"--debug-sort"_s, u"A"_s, u"B"_s}
                                << Kind::split << QStringList{u"T"_s} << QString() << QString();
    QTest::newRow("split title is --goal") << QStringList{u"--debug-split"_s, u"--goal"_s, u"G"_s} << Kind::split
                                           << QStringList{u"--goal"_s} << u"G"_s << QString();
    QTest::newRow("sort goal after") << QStringList{u"--debug-sort"_s, u"A"_s, u"B"_s, u"C"_s, u"--goal"_s, u"G"_s}
                                     << Kind::sort << QStringList{u"A"_s, u"B"_s, u"C"_s} << u"G"_s << QString();
    QTest::newRow("sort goal before") << QStringList{u"--goal"_s, u"G"_s, u"--debug-sort"_s, u"A"_s, u"B"_s}
                                      << Kind::sort << QStringList{u"A"_s, u"B"_s} << u"G"_s << QString();
    QTest::newRow("goal splits titles") << QStringList{u"--debug-sort"_s, u"A"_s, u"--goal"_s, u"G"_s, u"B"_s}
                                        << Kind::usageError << QStringList{} << QString() << sortUsage;
    QTest::newRow("verbose ends titles")
        << QStringList{u"--debug-sort"_s, u"A"_s, u"B"_s, u"--verbose"_s, u"C"_s} << Kind::sort
        << QStringList{u"A"_s, u"B"_s} << QString() << QString();
    QTest::newRow("empty titles count") << QStringList{u"--debug-sort"_s, QString(), QString()} << Kind::sort
                                        << QStringList{QString(), QString()} << QString() << QString();
    QTest::newRow("sort before self-check") << QStringList{u"--debug-sort"_s, u"A"_s, u"--debug-preserve-completed"_s}
                                            << Kind::usageError << QStringList{} << QString() << sortUsage;
    QTest::newRow("goal last") << QStringList{u"--debug-sort"_s, u"A"_s, u"B"_s, u"--goal"_s} << Kind::sort
                               << QStringList{u"A"_s, u"B"_s} << QString() << QString();
    QTest::newRow("self-check") << QStringList{u"--debug-preserve-completed"_s} << Kind::preserveCompleted
                                << QStringList{} << QString() << QString();
    QTest::newRow("letter case") << QStringList{u"--Debug-Sort"_s, u"A"_s, u"B"_s} << Kind::none << QStringList{}
                                 << QString() << QString();
    QTest::newRow("single hyphen") << QStringList{u"-debug-split"_s, u"A"_s} << Kind::none << QStringList{}
                                   << QString() << QString();
}

void TestDebugCommand::dispatch()
{
    QFETCH(QStringList, arguments);
    QFETCH(DebugCommand::Kind, kind);
    QFETCH(QStringList, titles);
    QFETCH(QString, goal);
    QFETCH(QString, usage);
    const DebugCommand command = DebugCommand::parse(arguments);
    QCOMPARE(command.kind, kind);
    QCOMPARE(command.taskTitles, titles);
    QCOMPARE(command.mediumGoal, goal);
    QCOMPARE(command.usageMessage, usage);
}

void TestDebugCommand::selfCheck()
{
    const auto result = KestraneMain::runDebugPreserveCompleted();
    QCOMPARE(result.exitStatus, 0);
    QVERIFY(result.output.endsWith("}\n"));
    QVERIFY(!result.output.endsWith("\n\n"));
    const QJsonObject object = QJsonDocument::fromJson(result.output).object();
    QCOMPARE(object.value("count"_L1).toInt(), 4);
    QCOMPARE(object.value("contains_child"_L1), QJsonValue(true));
    QCOMPARE(object.value("contains_completed"_L1), QJsonValue(true));
    // Keys come out sorted.
    const QByteArray out = result.output;
    QVERIFY(out.indexOf("contains_child") < out.indexOf("contains_completed"));
    QVERIFY(out.indexOf("contains_completed") < out.indexOf("count"));
    QVERIFY(out.indexOf("count") < out.indexOf("titles"));
}

QTEST_GUILESS_MAIN(TestDebugCommand)
#include "TestDebugCommand.moc"
