/*
 * Checks how tasks, blocked apps, provider names and UUIDs are read from JSON or text and written
 * back. The table-driven slots come in pairs: the _data slot fills the columns, and its partner
 * fetches one row, decodes it, compares has_value() with the expected outcome and looks at the
 * content only if decoding succeeded. The remaining slots build objects in code and check their
 * JSON form and equality. The slots share nothing but two constant UUID strings and two small JSON
 * helpers.
 */
#include "AIProvider.h"
#include "BlockedApp.h"
#include "JsonValues.h"
#include "TaskItem.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test runs a _data slot before the slot it is named after, so the two names of a pair have to
// change together.
class TestTaskModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodeTask_data();
    void decodeTask();
    void roundTripKeepsEveryField();
    void optionalMembersAreOmitted();
    void equalityCoversEveryField();
    void providerRawValues_data();
    void providerRawValues();
    void decodeBlockedApp_data();
    void decodeBlockedApp();
    void uuidForms_data();
    void uuidForms();
};

namespace {

// Upper case and without braces, which is the form uuidToString() writes.
const char *kId = "6F9619FF-8B86-D011-B42D-00CF4FC964FF";
// Digits only, so the byte search in roundTripKeepsEveryField() does not depend on letter case.
const char *kParent = "11111111-2222-3333-4444-555555555555";

// Text that is not valid JSON, or not an object, becomes an empty object here rather than an
// error. A row that expects a refusal must therefore be well-formed, or it would pass for the
// wrong reason.
QJsonValue parse(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The extra text goes in just before the closing brace, so it has to be empty or begin with a
// comma.
QByteArray taskJson(const QByteArray &extra)
{
    // The first literal ends with the opening quote of the id and the second begins with its
    // closing quote.
    return R"({"id":")" + QByteArray(kId) + R"(","title":"Write","isDone":false,"createdAt":12.5)" + extra +
           "}";
}

} // namespace

// Rows that decode must keep the title and date of taskJson(), because decodeTask() compares both
// with fixed values. In refused rows the last two columns are fillers that are not fetched.
void TestTaskModel::decodeTask_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QString>("quadrant");

    QTest::newRow("minimal") << taskJson("") << true << false << u"notUrgentNotImportant"_s;
    // Null counts as absent for an optional member. The last row is the counterpart: createdAt is
    // required, so null is refused there.
    QTest::newRow("nulls are defaults")
        << taskJson(R"(,"isExpanded":null,"quadrant":null,"completedAt":null)") << true << false
        << u"notUrgentNotImportant"_s;
    QTest::newRow("unknown keys ignored")
        << taskJson(R"(,"color":"red","isExpanded":true)") << true << true << u"notUrgentNotImportant"_s;
    QTest::newRow("quadrant") << taskJson(R"(,"quadrant":"urgentImportant")") << true << false
                              << u"urgentImportant"_s;
    // Raw values match by exact case, and an unknown one refuses the whole task instead of falling
    // back to the default quadrant.
    QTest::newRow("quadrant other case")
        << taskJson(R"(,"quadrant":"UrgentImportant")") << false << false << QString();
    QTest::newRow("quadrant abbreviation")
        << taskJson(R"(,"quadrant":"urgent")") << false << false << QString();
    // JSON types are not converted into each other: 0 is not taken for false, nor "false" for a
    // bool or "1" for a date in the rows below.
    QTest::newRow("number as bool") << taskJson(R"(,"isExpanded":0)") << false << false << QString();
    // Written out in full because taskJson() already contains isDone, and adding it through the
    // extra text would repeat the key.
    QTest::newRow("string as bool") << QByteArray(R"({"id":")" + QByteArray(kId) +
                                                  R"(","title":"x","isDone":"false","createdAt":1})")
                                    << false << false << QString();
    QTest::newRow("number as title") << QByteArray(R"({"id":")" + QByteArray(kId) +
                                                   R"(","title":5,"isDone":false,"createdAt":1})")
                                     << false << false << QString();
    QTest::newRow("date as string") << QByteArray(R"({"id":")" + QByteArray(kId) +
                                                  R"(","title":"x","isDone":false,"createdAt":"1"})")
                                    << false << false << QString();
    QTest::newRow("missing createdAt")
        << QByteArray(R"({"id":")" + QByteArray(kId) + R"(","title":"x","isDone":false})") << false << false
        << QString();
    QTest::newRow("bad id") << QByteArray(R"({"id":"nope","title":"x","isDone":false,"createdAt":1})")
                            << false << false << QString();
    // Only the braces are wrong here, as the same digits without them are kParent. A bad optional
    // member refuses the task; it is not silently dropped.
    QTest::newRow("bad parent") << taskJson(R"(,"parentID":"{11111111-2222-3333-4444-555555555555}")")
                                << false << false << QString();
    QTest::newRow("number as parent") << taskJson(R"(,"parentID":5)") << false << false << QString();
    QTest::newRow("string as completedAt")
        << taskJson(R"(,"completedAt":"12.5")") << false << false << QString();
    QTest::newRow("null createdAt") << QByteArray(R"({"id":")" + QByteArray(kId) +
                                                  R"(","title":"x","isDone":false,"createdAt":null})")
                                    << false << false << QString();
}

void TestTaskModel::decodeTask()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    const auto task = TaskItem::fromJson(parse(json));
    QCOMPARE(task.has_value(), decodes);
    // Refused rows end here, after their outcome was compared, because the checks below
    // dereference the optional.
    if (!task)
        return;
    QFETCH(bool, expanded);
    QFETCH(QString, quadrant);
    QCOMPARE(task->isExpanded, expanded);
    QCOMPARE(TaskQuadrants::rawValue(task->quadrant), quadrant);
    QCOMPARE(task->title, u"Write"_s);
    QCOMPARE(JsonValues::dateToJson(task->createdAt), 12.5);
    QVERIFY(!task->isDeferred);
}

// The flags, the optional members and the quadrant get values other than the decoder's defaults,
// so a field lost on the way would come back as its default and break the final comparison.
void TestTaskModel::roundTripKeepsEveryField()
{
    // The title needs UTF-8 beyond ASCII, and a fraction like .125 is exact in binary, so writing
    // it as text does not round it.
    TaskItem task = TaskItem::make(u"中身 🍅"_s, JsonValues::dateFromJson(789.125));
    task.isDone = true;
    task.completedAt = JsonValues::dateFromJson(1000.5);
    task.parentID = QUuid::fromString(QLatin1StringView(kParent));
    task.isExpanded = true;
    task.isDeferred = true;
    task.quadrant = TaskQuadrant::urgentNotImportant;

    // Goes through real bytes instead of handing the object straight back, so number formatting
    // and text encoding are covered too.
    const QByteArray bytes = QJsonDocument(task.toJson()).toJson(QJsonDocument::Compact);
    QVERIFY(bytes.contains(JsonValues::uuidToString(task.id).toLatin1()));
    QVERIFY(bytes.contains(kParent));
    const auto back = TaskItem::fromJson(QJsonDocument::fromJson(bytes).object());
    QVERIFY(back.has_value());
    QCOMPARE(*back, task);
}

void TestTaskModel::optionalMembersAreOmitted()
{
    const QJsonObject object = TaskItem::make(u"a"_s, QDateTime::currentDateTimeUtc()).toJson();
    QVERIFY(!object.contains("completedAt"_L1));
    QVERIFY(!object.contains("parentID"_L1));
    // Empty optionals are left out, not written as null. Seven members remain without those two,
    // so a new field that is always written changes this count.
    QCOMPARE(object.size(), 7);

    BlockedApp app{u"line.desktop"_s, u"LINE"_s, std::nullopt, std::nullopt};
    // QJsonObject::keys() is sorted, so the expected names must be in alphabetical order, whatever
    // order toJson() inserts them in.
    QCOMPARE(app.toJson().keys(), (QStringList{u"id"_s, u"name"_s}));
}

void TestTaskModel::equalityCoversEveryField()
{
    const TaskItem task = TaskItem::make(u"a"_s, QDateTime::currentDateTimeUtc());
    // The copy keeps the id, which is why child.parentID can be compared with task.id below
    // although the subtask is made from other.
    TaskItem other = task;
    QCOMPARE(other, task);
    // One differing flag has to be enough to make the two unequal, although id and title still
    // agree.
    other.isExpanded = true;
    QVERIFY(other != task);

    const TaskItem child = TaskItem::makeSubtask(other, u"b"_s, task.createdAt);
    QCOMPARE(child.parentID, std::optional<QUuid>(task.id));
    QCOMPARE(child.quadrant, task.quadrant);
}

void TestTaskModel::providerRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("valid");
    QTest::newRow("OpenRouter") << u"OpenRouter"_s << true;
    QTest::newRow("ChatGPT") << u"ChatGPT"_s << true;
    QTest::newRow("Codex") << u"Codex"_s << true;
    QTest::newRow("Ollama") << u"Ollama"_s << true;
    // The lookup is case-sensitive: this row and the next differ from an accepted name in letter
    // case only.
    QTest::newRow("lower case") << u"chatgpt"_s << false;
    QTest::newRow("case name") << u"openRouter"_s << false;
    QTest::newRow("other") << u"Claude"_s << false;
}

void TestTaskModel::providerRawValues()
{
    QFETCH(QString, raw);
    QFETCH(bool, valid);
    const auto provider = AIProviders::fromRawValue(raw);
    QCOMPARE(provider.has_value(), valid);
    // An accepted name must map back to exactly the text it was read from.
    if (provider)
        QCOMPARE(AIProviders::rawValue(*provider), raw);
}

void TestTaskModel::decodeBlockedApp_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("full") << QByteArray(R"({"id":"a","name":"A","bundleIdentifier":"a","path":"/p"})")
                          << true;
    // The path may be missing, the name may not. As the last row shows, a path that is present
    // with the wrong type is refused, not ignored.
    QTest::newRow("no path") << QByteArray(R"({"id":"a","name":"A","bundleIdentifier":"a"})") << true;
    QTest::newRow("no name") << QByteArray(R"({"id":"a"})") << false;
    QTest::newRow("number path") << QByteArray(R"({"id":"a","name":"A","path":3})") << false;
}

void TestTaskModel::decodeBlockedApp()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    const auto app = BlockedApp::fromJson(parse(json));
    QCOMPARE(app.has_value(), decodes);
    // Both sides are optionals, so a second decode that fails shows up as a difference as well.
    if (app)
        QCOMPARE(BlockedApp::fromJson(app->toJson()), app);
}

void TestTaskModel::uuidForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("upper") << u"6F9619FF-8B86-D011-B42D-00CF4FC964FF"_s << true;
    QTest::newRow("lower") << u"6f9619ff-8b86-d011-b42d-00cf4fc964ff"_s << true;
    // QUuid::fromString() itself accepts braces, so uuidFromString() has to be stricter than a
    // plain call to it.
    QTest::newRow("braces") << u"{6F9619FF-8B86-D011-B42D-00CF4FC964FF}"_s << false;
    QTest::newRow("no hyphens") << u"6F9619FF8B86D011B42D00CF4FC964FF"_s << false;
    QTest::newRow("non hex") << u"6F9619FG-8B86-D011-B42D-00CF4FC964FF"_s << false;
}

void TestTaskModel::uuidForms()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto id = JsonValues::uuidFromString(text);
    QCOMPARE(id.has_value(), valid);
    // Output is upper case whatever came in: the lower row is read and comes back as 6F9619FF and
    // so on, hence toUpper() on the expected side.
    if (id)
        QCOMPARE(JsonValues::uuidToString(*id), text.toUpper());
}

// A QCoreApplication is enough here, so the test needs no display. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTaskModel)
#include "TestTaskModel.moc"
