/*
 * Turns a SavedState into compact JSON and back, both driven by one table, kFields, that pairs
 * each key with a pointer to the member holding its value. Encoding visits the table with a
 * FieldWriter per entry, which streams through CompactJsonWriter into a growing buffer or, piece
 * by piece, into a device. Decoding parses the whole text first and then visits the same table
 * with FieldReader, stopping at the first entry that cannot be read. Dates finer than a
 * millisecond take a side path: the reader notes the original number in exactDates, and the writer
 * repeats it while the task's date is unchanged.
 */
#include "SavedState.h"

#include "JsonValues.h"
#include "SavedSettings.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// The document is written on every change of a saved setting, so it is streamed in the order of its fields
// instead of being built as a QJsonObject (which sorts its keys) and serialised: into one buffer, or a piece
// at a time into a device, so that the whole document is never held. The buffer is written through a
// cursor: appending to a QByteArray piece by piece costs more than the content.
class CompactJsonWriter
{
public:
    // The starting size of the buffer in device mode, not a limit: a single string that needs more
    // room than this still makes the buffer grow.
    static constexpr qsizetype kPieceSize = 64 * 1024;

    // The buffer is resized rather than reserved, so that the bytes up to m_limit belong to the
    // array and can be written through raw pointers. Its size is therefore room, not content,
    // until take() cuts it.
    explicit CompactJsonWriter(qsizetype reserve)
    {
        m_out.resize(reserve);
        m_cursor = m_out.data();
        m_limit = m_cursor + m_out.size();
    }
    // The device is borrowed: it has to stay open and outlive the writer. The caller must end with
    // flush(), since the last piece is still buffered.
    explicit CompactJsonWriter(QIODevice &device)
        : CompactJsonWriter(kPieceSize)
    {
        m_device = &device;
    }

    // Ends the use of the writer, because the cursor and the limit still point into the array that
    // is moved out. Meant for a writer without a device; with one, the pieces already flushed
    // would be missing here.
    QByteArray take()
    {
        m_out.truncate(m_cursor - m_out.constData());
        return std::move(m_out);
    }
    // Hands what is buffered to the device; false once a write to it failed.
    bool flush()
    {
        if (m_device && !m_failed) {
            const qsizetype used = m_cursor - m_out.constData();
            // A short write counts as a failure, as does the -1 of an error. After a failure
            // nothing more is sent, so the device does not receive later pieces behind a gap.
            m_failed = m_device->write(m_out.constData(), used) != used;
        }
        // The cursor goes back even after a failure, so the rest of the document is produced and
        // dropped without the buffer growing. Without a device this would throw the content away,
        // which is why ensure() checks for one first.
        m_cursor = m_out.data();
        return !m_failed;
    }

    // Writes no comma of its own: for an object inside an array, nextElement() has to be called
    // before it.
    void beginObject()
    {
        put('{');
        m_first = true;
    }
    void endObject()
    {
        put('}');
        m_first = false;
    }
    void beginArray(QLatin1StringView key)
    {
        writeKey(key);
        put('[');
        m_first = true;
    }
    void endArray()
    {
        put(']');
        m_first = false;
    }
    // Separates the elements of an array.
    void nextElement()
    {
        // After beginArray() m_first is true and no comma is written; endObject() or
        // stringElement() clears it, so the second element gets one.
        if (!m_first)
            put(',');
        m_first = true;
    }

    void string(QLatin1StringView key, const QString &value)
    {
        writeKey(key);
        writeString(value);
    }
    // A value that needs no escaping, written as it is between quotes.
    void plainString(QLatin1StringView key, QLatin1StringView value)
    {
        writeKey(key);
        put('"');
        put(value.data(), value.size());
        put('"');
    }
    void boolean(QLatin1StringView key, bool value)
    {
        writeKey(key);
        if (value)
            put("true", 4);
        else
            put("false", 5);
    }
    void integer(QLatin1StringView key, int value)
    {
        writeKey(key);
        putNumber(value);
    }
    // Seconds since the reference date, exact to the millisecond that QDateTime holds: the decimal form of
    // whole milliseconds reads back as the same double as their quotient by 1000.
    void date(QLatin1StringView key, const QDateTime &value)
    {
        writeKey(key);
        qint64 msecs = value.toMSecsSinceEpoch() - JsonValues::kReferenceDateOffsetSeconds * 1000;
        // The sign is written by hand because the whole part can be zero: -250 ms gives 0 whole
        // seconds, and the minus of "-0.25" would be lost.
        if (msecs < 0) {
            put('-');
            msecs = -msecs;
        }
        putNumber(msecs / 1000);
        const int fraction = static_cast<int>(msecs % 1000);
        if (fraction == 0)
            return;
        // The fraction is padded to three digits: 50 ms becomes ".050", not ".50".
        const char digits[4] = {'.', static_cast<char>('0' + fraction / 100),
                                static_cast<char>('0' + fraction / 10 % 10),
                                static_cast<char>('0' + fraction % 10)};
        qsizetype length = 4;
        // Drops trailing zeros, so ".050" ends as ".05" and ".500" as ".5". The loop stops before
        // the point because a fraction of zero has already returned.
        while (digits[length - 1] == '0')
            --length;
        put(digits, length);
    }
    // Seconds since the reference date as a document held them: the shortest decimal that reads back as
    // the same number, as they were written.
    void seconds(QLatin1StringView key, double value)
    {
        writeKey(key);
        // Room for the longest fixed form of a date number: a subnormal's 324 decimal places.
        ensure(400);
        // The fixed format keeps exponents out, and leaving out a precision is what asks for the
        // shortest digits that read back as the same double.
        m_cursor = std::to_chars(m_cursor, m_limit, value, std::chars_format::fixed).ptr;
    }
    void uuid(QLatin1StringView key, const QUuid &value)
    {
        writeKey(key);
        static constexpr char kHex[] = "0123456789ABCDEF";
        // 32 hex digits, 4 hyphens and 2 quotes. The writes below go through a plain pointer
        // without further checks, so this count must match them.
        ensure(38);
        char *out = m_cursor;
        *out++ = '"';
        // Writes the digits from the highest down, with leading zeros: 0x1F in 4 digits uses the
        // shifts 12, 8, 4 and 0 and gives "001F".
        const auto hex = [&](quint64 number, int digits) {
            for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
                *out++ = kHex[(number >> shift) & 0xF];
        };
        hex(value.data1, 8);
        *out++ = '-';
        hex(value.data2, 4);
        *out++ = '-';
        hex(value.data3, 4);
        *out++ = '-';
        // The fourth group is the first two bytes of data4 joined: 0xA4 and 0x56 give "A456". The
        // other six bytes form the last group.
        hex(quint64(value.data4[0]) << 8 | value.data4[1], 4);
        *out++ = '-';
        for (int i = 2; i < 8; ++i)
            hex(value.data4[i], 2);
        *out++ = '"';
        m_cursor = out;
    }
    void stringElement(const QString &value)
    {
        nextElement();
        writeString(value);
        // nextElement() leaves m_first true, and a plain string has no endObject() to clear it;
        // without this line the next element would get no comma.
        m_first = false;
    }

private:
    // Makes sure that at least `count` bytes can be written at m_cursor. It may rewind the cursor
    // or move the buffer, so a copy of m_cursor must be taken after the call, not before.
    void ensure(qsizetype count)
    {
        if (m_limit - m_cursor >= count)
            return;
        // With a device, emptying the buffer comes first; it grows only when the request does not
        // fit even into an empty one.
        if (m_device) {
            flush();
            if (m_limit - m_cursor >= count)
                return;
        }
        const qsizetype used = m_cursor - m_out.data();
        // Doubling keeps the number of regrowths low, and the second term covers one large
        // request: with 65536 bytes, none used and 200000 wanted, the new size is 204096 rather
        // than 131072.
        m_out.resize(std::max<qsizetype>(m_out.size() * 2, used + count + 4096));
        // The resize may have moved the bytes, so both pointers are rebuilt from the offset.
        m_cursor = m_out.data() + used;
        m_limit = m_out.data() + m_out.size();
    }
    void put(char c)
    {
        ensure(1);
        *m_cursor++ = c;
    }
    void put(const char *text, qsizetype count)
    {
        ensure(count);
        std::memcpy(m_cursor, text, count);
        m_cursor += count;
    }
    template<typename Number>
    void putNumber(Number number)
    {
        // Enough for any 64-bit integer: the longest, the lowest qint64, takes 20 characters with
        // its sign.
        ensure(24);
        m_cursor = std::to_chars(m_cursor, m_limit, number).ptr;
    }

    void writeKey(QLatin1StringView key)
    {
        // The 4 extra bytes are the comma, two quotes and the colon. The key is copied without
        // escaping, so it must be plain ASCII without quotes, backslashes or control characters.
        ensure(key.size() + 4);
        if (!m_first)
            *m_cursor++ = ',';
        m_first = false;
        *m_cursor++ = '"';
        std::memcpy(m_cursor, key.data(), key.size());
        m_cursor += key.size();
        *m_cursor++ = '"';
        *m_cursor++ = ':';
    }

    // Looks at UTF-16 units; the halves of a surrogate pair lie far above these values and cannot
    // be mistaken for one of them.
    static bool needsEscaping(const QString &value)
    {
        for (const QChar c : value) {
            const char16_t unit = c.unicode();
            if (unit < 0x20 || unit == u'"' || unit == u'\\')
                return true;
        }
        return false;
    }

    void writeString(const QString &value)
    {
        put('"');
        if (!needsEscaping(value)) {
            // requiredSpace() gives an upper bound for the UTF-8 form, and appendToBuffer() does
            // not check the room itself. The cursor then moves only by what was really written.
            ensure(m_utf8.requiredSpace(value.size()));
            m_cursor = m_utf8.appendToBuffer(m_cursor, value);
        } else {
            writeEscaped(value.toUtf8());
        }
        put('"');
    }

    void writeEscaped(const QByteArray &utf8)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        ensure(utf8.size() * 6);
        char *out = m_cursor;
        for (const char byte : utf8) {
            // Where char is signed, the bytes of a multi-byte UTF-8 sequence are negative and
            // would pass for control characters. As unsigned values they are 0x80 or more and are
            // copied unchanged.
            const auto c = static_cast<unsigned char>(byte);
            if (c >= 0x20 && c != '"' && c != '\\') {
                *out++ = byte;
                continue;
            }
            *out++ = '\\';
            switch (c) {
            case '"':
            case '\\':
                *out++ = byte;
                break;
            case '\n':
                *out++ = 'n';
                break;
            case '\r':
                *out++ = 'r';
                break;
            case '\t':
                *out++ = 't';
                break;
            case '\b':
                *out++ = 'b';
                break;
            case '\f':
                *out++ = 'f';
                break;
            default:
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = kHex[c >> 4];
                *out++ = kHex[c & 0xF];
            }
        }
        m_cursor = out;
    }

    QByteArray m_out;
    // Content lies between the start of m_out and m_cursor, free room between m_cursor and
    // m_limit.
    char *m_cursor = nullptr;
    char *m_limit = nullptr;
    // Not owned; null means that the whole document is kept in m_out for take().
    QIODevice *m_device = nullptr;
    // Stays set once a write has failed, so the last flush() also reports a failure in an earlier
    // piece.
    bool m_failed = false;
    // Stateless because one encoder serves all strings: half a surrogate pair at the end of one
    // must not carry over into the next.
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    // True while the next key or element is the first of its object or array and so takes no
    // comma.
    bool m_first = true;
};

// The last quadrant shares the return after the switch, which also answers for a value outside the
// enumeration. The names are plain letters, as plainString() requires.
QLatin1StringView quadrantName(TaskQuadrant quadrant)
{
    switch (quadrant) {
    case TaskQuadrant::urgentImportant:
        return "urgentImportant"_L1;
    case TaskQuadrant::importantNotUrgent:
        return "importantNotUrgent"_L1;
    case TaskQuadrant::urgentNotImportant:
        return "urgentNotImportant"_L1;
    case TaskQuadrant::notUrgentNotImportant:
        break;
    }
    return "notUrgentNotImportant"_L1;
}

// `exact` is null for a task without finer dates. Where it is given, each date is judged by
// itself, because an entry may hold only one of the two.
void writeTask(CompactJsonWriter &writer, const TaskItem &task, const SavedState::ExactDates *exact)
{
    writer.beginObject();
    writer.uuid(TaskItem::Keys::id, task.id);
    writer.string(TaskItem::Keys::title, task.title);
    writer.boolean(TaskItem::Keys::isDone, task.isDone);
    // The kept number counts only while the task still has the date it was read as. A createdAt
    // read from 12.3456 is written as 12.3456 again, but once changed it is written in
    // milliseconds.
    if (exact && exact->createdAt.isValid() && exact->createdAt == task.createdAt)
        writer.seconds(TaskItem::Keys::createdAt, exact->createdAtSeconds);
    else
        writer.date(TaskItem::Keys::createdAt, task.createdAt);
    if (task.completedAt) {
        if (exact && exact->completedAt.isValid() && exact->completedAt == *task.completedAt)
            writer.seconds(TaskItem::Keys::completedAt, exact->completedAtSeconds);
        else
            writer.date(TaskItem::Keys::completedAt, *task.completedAt);
    }
    if (task.parentID)
        writer.uuid(TaskItem::Keys::parentID, *task.parentID);
    writer.boolean(TaskItem::Keys::isExpanded, task.isExpanded);
    writer.boolean(TaskItem::Keys::isDeferred, task.isDeferred);
    writer.plainString(TaskItem::Keys::quadrant, quadrantName(task.quadrant));
    writer.endObject();
}

void writeBlockedApp(CompactJsonWriter &writer, const BlockedApp &app)
{
    writer.beginObject();
    writer.string(BlockedApp::Keys::id, app.id);
    writer.string(BlockedApp::Keys::name, app.name);
    if (app.bundleIdentifier)
        writer.string(BlockedApp::Keys::bundleIdentifier, *app.bundleIdentifier);
    if (app.path)
        writer.string(BlockedApp::Keys::path, *app.path);
    writer.endObject();
}

template<typename List, typename T>
bool readArray(const QJsonObject &object, QLatin1StringView key, std::optional<List> &out,
               std::optional<T> (*decodeElement)(const QJsonValue &))
{
    const QJsonValue value = object.value(key);
    // An absent key or a null is no error and empties the member. An empty array differs from
    // that: it gives a list without elements, which is written back as "[]".
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    List list;
    list.reserve(array.size());
    for (const QJsonValue &element : array) {
        // One element that cannot be decoded fails the whole list; `out` is set only after the
        // loop, so it keeps its former value then.
        auto decoded = decodeElement(element);
        if (!decoded)
            return false;
        list.append(std::move(*decoded));
    }
    out = std::move(list);
    return true;
}

// ---- The key table -------------------------------------------------------------------------------------
// Every key of the document, once, in the order of writing, with the member that holds its value; a
// setting's key and member come from its declaration. The kind of member decides how the value is written
// and read; a required member is a plain value, an optional one is absent from the document while empty.

using Member =
    std::variant<TaskList SavedState::*, bool SavedState::*, std::optional<QUuid> SavedState::*,
                 std::optional<QString> SavedState::*, std::optional<bool> SavedState::*,
                 std::optional<int> SavedState::*, std::optional<BlockedAppList> SavedState::*,
                 std::optional<QStringList> SavedState::*, std::optional<AIProvider> SavedState::*>;

// One row of the key table: the variant remembers the member's type, and std::visit uses it to
// pick the matching overload of FieldWriter or FieldReader.
struct Field
{
    constexpr Field(QLatin1StringView key, Member member)
        : key(key)
        , member(member)
    {}
    template<typename Part, typename T, typename Stored>
    constexpr Field(const SavedSetting<Part, T, Stored> &setting)
        : key(setting.key())
        , member(setting.member())
    {}

    QLatin1StringView key;
    Member member;
};

// The order here is the order in the document. A new row is enough for both reading and writing,
// provided the member's type is among the alternatives of Member. Being constexpr, the table can
// be checked at compile time below.
constexpr std::array kFields{
    Field{"tasks"_L1, &SavedState::tasks},
    Field{"activeTaskID"_L1, &SavedState::activeTaskID},
    Field{SavedSettings::mediumGoal},
    Field{SavedSettings::isTodoListHidden},
    Field{SavedSettings::isFocusGuardEnabled},
    Field{SavedSettings::blockedApps},
    Field{"blockedAppNames"_L1, &SavedState::blockedAppNames},
    Field{SavedSettings::selectedAIProvider},
    Field{"apiKeyOverride"_L1, &SavedState::apiKeyOverride},
    Field{SavedSettings::openRouterModel},
    Field{SavedSettings::codexIntegrationEnabled},
    Field{SavedSettings::chatGPTIntegrationEnabled},
    Field{SavedSettings::ollamaIntegrationEnabled},
    Field{SavedSettings::ollamaBaseURL},
    Field{SavedSettings::autoSortAfterAdding},
    Field{SavedSettings::isCompletedSectionExpanded},
    Field{SavedSettings::isDeferredSectionExpanded},
    Field{SavedSettings::isQuadrantBoardVisible},
    Field{SavedSettings::isHardPinned},
    Field{SavedSettings::workDurationMinutes},
    Field{SavedSettings::breakDurationMinutes},
    Field{SavedSettings::launchAtLogin},
    Field{SavedSettings::sprintNudgesEnabled},
    Field{SavedSettings::alwaysShowMenubarTimer},
};

constexpr bool hasField(QLatin1StringView key)
{
    // Compared as std::string_view because its comparison can run at compile time, as the
    // static_assert needs.
    const std::string_view wanted(key.data(), key.size());
    return std::any_of(kFields.cbegin(), kFields.cend(), [wanted](const Field &field) {
        return std::string_view(field.key.data(), field.key.size()) == wanted;
    });
}
// A declared setting without a line here would be neither written nor read.
static_assert(std::apply([](const auto &...setting) { return (hasField(setting.key()) && ...); },
                         SavedSettings::all));

class FieldWriter
{
public:
    // Holds references only and is built anew for each row, so it must not outlive the visit.
    FieldWriter(CompactJsonWriter &writer, const SavedState &state, QLatin1StringView key)
        : m_writer(writer)
        , m_state(state)
        , m_key(key)
    {}

    void operator()(TaskList SavedState::*member) const
    {
        m_writer.beginArray(m_key);
        const QHash<QUuid, SavedState::ExactDates> &exactDates = m_state.exactDates;
        for (const TaskItem &task : m_state.*member) {
            m_writer.nextElement();
            const SavedState::ExactDates *exact = nullptr;
            // Spares a hash lookup per task in the usual case that no date was finer than a
            // millisecond.
            if (!exactDates.isEmpty()) {
                if (const auto found = exactDates.constFind(task.id); found != exactDates.constEnd())
                    exact = &*found;
            }
            writeTask(m_writer, task, exact);
        }
        m_writer.endArray();
    }
    void operator()(bool SavedState::*member) const { m_writer.boolean(m_key, m_state.*member); }
    template<typename T>
    void operator()(std::optional<T> SavedState::*member) const
    {
        // Tests whether a value is present, not what it is: an optional flag holding false is
        // written as false, and only an empty one leaves out its key.
        if (const std::optional<T> &value = m_state.*member)
            write(*value);
    }

private:
    void write(const QUuid &value) const { m_writer.uuid(m_key, value); }
    void write(const QString &value) const { m_writer.string(m_key, value); }
    void write(bool value) const { m_writer.boolean(m_key, value); }
    void write(int value) const { m_writer.integer(m_key, value); }
    void write(AIProvider value) const { m_writer.string(m_key, AIProviders::rawValue(value)); }
    void write(const BlockedAppList &apps) const
    {
        m_writer.beginArray(m_key);
        for (const BlockedApp &app : apps) {
            m_writer.nextElement();
            writeBlockedApp(m_writer, app);
        }
        m_writer.endArray();
    }
    void write(const QStringList &names) const
    {
        m_writer.beginArray(m_key);
        for (const QString &name : names)
            m_writer.stringElement(name);
        m_writer.endArray();
    }

    CompactJsonWriter &m_writer;
    const SavedState &m_state;
    QLatin1StringView m_key;
};

// Each call answers whether the key's value could be read; an absent optional key reads as empty.
class FieldReader
{
public:
    FieldReader(const QJsonObject &object, SavedState &state, QLatin1StringView key)
        : m_object(object)
        , m_state(state)
        , m_key(key)
    {}

    bool operator()(TaskList SavedState::*member) const
    {
        const QJsonValue value = m_object.value(m_key);
        // An absent key gives an undefined value, which is no array, so a document without its
        // task list is refused here.
        if (!value.isArray())
            return false;
        const QJsonArray array = value.toArray();
        TaskList tasks;
        tasks.reserve(array.size());
        for (const QJsonValue &element : array) {
            std::optional<TaskItem> task = TaskItem::fromJson(element);
            if (!task)
                return false;
            // Has to come before the task is moved into the list, since it reads the id and dates
            // from it. What it notes stays in the state even if a later task fails, but decode()
            // then drops the whole state.
            noteExactDates(element.toObject(), *task);
            tasks.append(std::move(*task));
        }
        m_state.*member = std::move(tasks);
        return true;
    }
    bool operator()(bool SavedState::*member) const
    {
        return JsonValues::read(m_object, m_key, m_state.*member);
    }
    // The optional plain values: ids, texts, flags and numbers.
    template<typename T>
    bool operator()(std::optional<T> SavedState::*member) const
    {
        return JsonValues::readOptional(m_object, m_key, m_state.*member);
    }
    // Not a template, so it wins over the general overload above, which would otherwise take the
    // list too; the same holds for the two overloads below.
    bool operator()(std::optional<BlockedAppList> SavedState::*member) const
    {
        return readArray(m_object, m_key, m_state.*member, &BlockedApp::fromJson);
    }
    bool operator()(std::optional<QStringList> SavedState::*member) const
    {
        return readArray(m_object, m_key, m_state.*member, &JsonValues::fromJson<QString>);
    }
    // Stored as its raw text; a text that names no provider makes the document unreadable.
    bool operator()(std::optional<AIProvider> SavedState::*member) const
    {
        std::optional<QString> raw;
        if (!JsonValues::readOptional(m_object, m_key, raw))
            return false;
        if (!raw) {
            (m_state.*member).reset();
            return true;
        }
        m_state.*member = AIProviders::fromRawValue(*raw);
        // An unknown text leaves the member empty, and that is how it is told from an absent key,
        // which has already returned true.
        return (m_state.*member).has_value();
    }

private:
    // Keeps the number from the document where the QDateTime cannot give it back. 12.5 survives
    // the conversion and needs no entry; 12.3456 does not, so it is stored with the date it was
    // read as.
    void noteExactDates(const QJsonObject &task, const TaskItem &read) const
    {
        SavedState::ExactDates exact;
        const double created = task.value(TaskItem::Keys::createdAt).toDouble();
        if (created != JsonValues::dateToJson(read.createdAt)) {
            exact.createdAt = read.createdAt;
            exact.createdAtSeconds = created;
        }
        if (read.completedAt) {
            const double completed = task.value(TaskItem::Keys::completedAt).toDouble();
            if (completed != JsonValues::dateToJson(*read.completedAt)) {
                exact.completedAt = *read.completedAt;
                exact.completedAtSeconds = completed;
            }
        }
        // Only tasks with such a date get an entry, which keeps the hash empty for ordinary
        // documents. Of two tasks with one id the later entry wins, and the comparison in
        // writeTask() keeps it from a task with another date.
        if (exact.createdAt.isValid() || exact.completedAt.isValid())
            m_state.exactDates.insert(read.id, exact);
    }

    const QJsonObject &m_object;
    SavedState &m_state;
    QLatin1StringView m_key;
};

} // namespace

namespace {

// Shared by both forms of encode(), so that they produce the same bytes.
void writeDocument(CompactJsonWriter &writer, const SavedState &state)
{
    writer.beginObject();
    for (const Field &field : kFields)
        std::visit(FieldWriter(writer, state, field.key), field.member);
    writer.endObject();
}

} // namespace

QByteArray SavedState::encode() const
{
    // Roughly what one task takes, so that the buffer grows once.
    constexpr qsizetype kBytesPerTask = 220;
    // With 100 tasks this starts at 23024 bytes. It is only an estimate: long titles or lists make
    // ensure() enlarge the buffer.
    CompactJsonWriter writer(1024 + tasks.size() * kBytesPerTask);
    writeDocument(writer, *this);
    return writer.take();
}

bool SavedState::encode(QIODevice &device) const
{
    CompactJsonWriter writer(device);
    writeDocument(writer, *this);
    // Sends the last piece, which for a short document is all of it. After a false the device may
    // already hold part of the document, so the caller must not take its content as complete.
    return writer.flush();
}

std::optional<SavedState> SavedState::decode(const QByteArray &json)
{
    const std::optional<QJsonObject> parsed = JsonValues::objectFromJson(json);
    if (!parsed)
        return std::nullopt;
    const QJsonObject &object = *parsed;

    // Starts from the member defaults, and each row fills in its own member. A failing row returns
    // nothing at all, so a half-filled state does not reach the caller.
    SavedState state;
    for (const Field &field : kFields) {
        if (!std::visit(FieldReader(object, state, field.key), field.member))
            return std::nullopt;
    }
    return state;
}
