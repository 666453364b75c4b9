#include "SavedState.h"

#include "JsonValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <array>
#include <charconv>
#include <cstring>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// The document is written on every change of a saved setting, so it is streamed straight into one buffer in
// the order of its fields instead of being built as a QJsonObject (which sorts its keys) and serialised. The
// buffer is written through a cursor: appending to a QByteArray piece by piece costs more than the content.
class CompactJsonWriter
{
public:
    explicit CompactJsonWriter(qsizetype reserve)
    {
        m_out.resize(reserve);
        m_cursor = m_out.data();
        m_limit = m_cursor + m_out.size();
    }

    QByteArray take()
    {
        m_out.truncate(m_cursor - m_out.constData());
        return std::move(m_out);
    }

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
        if (msecs < 0) {
            put('-');
            msecs = -msecs;
        }
        putNumber(msecs / 1000);
        const int fraction = static_cast<int>(msecs % 1000);
        if (fraction == 0)
            return;
        const char digits[4] = {'.', static_cast<char>('0' + fraction / 100),
                                static_cast<char>('0' + fraction / 10 % 10),
                                static_cast<char>('0' + fraction % 10)};
        qsizetype length = 4;
        while (digits[length - 1] == '0')
            --length;
        put(digits, length);
    }
    void uuid(QLatin1StringView key, const QUuid &value)
    {
        writeKey(key);
        static constexpr char kHex[] = "0123456789ABCDEF";
        ensure(38);
        char *out = m_cursor;
        *out++ = '"';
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
        m_first = false;
    }

private:
    void ensure(qsizetype count)
    {
        if (m_limit - m_cursor >= count)
            return;
        const qsizetype used = m_cursor - m_out.data();
        m_out.resize(std::max<qsizetype>(m_out.size() * 2, used + count + 4096));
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
        ensure(24);
        m_cursor = std::to_chars(m_cursor, m_limit, number).ptr;
    }

    void writeKey(QLatin1StringView key)
    {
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
    char *m_cursor = nullptr;
    char *m_limit = nullptr;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    bool m_first = true;
};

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

void writeTask(CompactJsonWriter &writer, const TaskItem &task)
{
    writer.beginObject();
    writer.uuid(TaskItem::Keys::id, task.id);
    writer.string(TaskItem::Keys::title, task.title);
    writer.boolean(TaskItem::Keys::isDone, task.isDone);
    writer.date(TaskItem::Keys::createdAt, task.createdAt);
    if (task.completedAt)
        writer.date(TaskItem::Keys::completedAt, *task.completedAt);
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
        auto decoded = decodeElement(element);
        if (!decoded)
            return false;
        list.append(std::move(*decoded));
    }
    out = std::move(list);
    return true;
}

// ---- The key table -------------------------------------------------------------------------------------
// Every key of the document, once, in the order of writing, with the member that holds its value. The kind
// of member decides how the value is written and read; a required member is a plain value, an optional one
// is absent from the document while empty.

using Member =
    std::variant<TaskList SavedState::*, bool SavedState::*, std::optional<QUuid> SavedState::*,
                 std::optional<QString> SavedState::*, std::optional<bool> SavedState::*,
                 std::optional<int> SavedState::*, std::optional<BlockedAppList> SavedState::*,
                 std::optional<QStringList> SavedState::*, std::optional<AIProvider> SavedState::*>;

struct Field
{
    QLatin1StringView key;
    Member member;
};

constexpr std::array kFields{
    Field{"tasks"_L1, &SavedState::tasks},
    Field{"activeTaskID"_L1, &SavedState::activeTaskID},
    Field{"mediumGoal"_L1, &SavedState::mediumGoal},
    Field{"isTodoListHidden"_L1, &SavedState::isTodoListHidden},
    Field{"isFocusGuardEnabled"_L1, &SavedState::isFocusGuardEnabled},
    Field{"blockedApps"_L1, &SavedState::blockedApps},
    Field{"blockedAppNames"_L1, &SavedState::blockedAppNames},
    Field{"selectedAIProvider"_L1, &SavedState::selectedAIProvider},
    Field{"apiKeyOverride"_L1, &SavedState::apiKeyOverride},
    Field{"openRouterModel"_L1, &SavedState::openRouterModel},
    Field{"codexIntegrationEnabled"_L1, &SavedState::codexIntegrationEnabled},
    Field{"chatGPTIntegrationEnabled"_L1, &SavedState::chatGPTIntegrationEnabled},
    Field{"ollamaIntegrationEnabled"_L1, &SavedState::ollamaIntegrationEnabled},
    Field{"ollamaBaseURL"_L1, &SavedState::ollamaBaseURL},
    Field{"autoSortAfterAdding"_L1, &SavedState::autoSortAfterAdding},
    Field{"isCompletedSectionExpanded"_L1, &SavedState::isCompletedSectionExpanded},
    Field{"isDeferredSectionExpanded"_L1, &SavedState::isDeferredSectionExpanded},
    Field{"isQuadrantBoardVisible"_L1, &SavedState::isQuadrantBoardVisible},
    Field{"isHardPinned"_L1, &SavedState::isHardPinned},
    Field{"workDurationMinutes"_L1, &SavedState::workDurationMinutes},
    Field{"breakDurationMinutes"_L1, &SavedState::breakDurationMinutes},
    Field{"launchAtLogin"_L1, &SavedState::launchAtLogin},
    Field{"sprintNudgesEnabled"_L1, &SavedState::sprintNudgesEnabled},
    Field{"alwaysShowMenubarTimer"_L1, &SavedState::alwaysShowMenubarTimer},
};

class FieldWriter
{
public:
    FieldWriter(CompactJsonWriter &writer, const SavedState &state, QLatin1StringView key)
        : m_writer(writer)
        , m_state(state)
        , m_key(key)
    {}

    void operator()(TaskList SavedState::*member) const
    {
        m_writer.beginArray(m_key);
        for (const TaskItem &task : m_state.*member) {
            m_writer.nextElement();
            writeTask(m_writer, task);
        }
        m_writer.endArray();
    }
    void operator()(bool SavedState::*member) const { m_writer.boolean(m_key, m_state.*member); }
    template<typename T>
    void operator()(std::optional<T> SavedState::*member) const
    {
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
        std::optional<TaskList> tasks;
        if (!readArray(m_object, m_key, tasks, &TaskItem::fromJson) || !tasks)
            return false;
        m_state.*member = std::move(*tasks);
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
        return (m_state.*member).has_value();
    }

private:
    const QJsonObject &m_object;
    SavedState &m_state;
    QLatin1StringView m_key;
};

} // namespace

QByteArray SavedState::encode() const
{
    // Roughly what one task takes, so that the buffer grows once.
    constexpr qsizetype kBytesPerTask = 220;
    CompactJsonWriter writer(1024 + tasks.size() * kBytesPerTask);
    writer.beginObject();
    for (const Field &field : kFields)
        std::visit(FieldWriter(writer, *this, field.key), field.member);
    writer.endObject();
    return writer.take();
}

std::optional<SavedState> SavedState::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    SavedState state;
    for (const Field &field : kFields) {
        if (!std::visit(FieldReader(object, state, field.key), field.member))
            return std::nullopt;
    }
    return state;
}
