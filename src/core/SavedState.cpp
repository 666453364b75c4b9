#include "SavedState.h"

#include "JsonValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <charconv>
#include <cstring>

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
    writer.uuid("id"_L1, task.id);
    writer.string("title"_L1, task.title);
    writer.boolean("isDone"_L1, task.isDone);
    writer.date("createdAt"_L1, task.createdAt);
    if (task.completedAt)
        writer.date("completedAt"_L1, *task.completedAt);
    if (task.parentID)
        writer.uuid("parentID"_L1, *task.parentID);
    writer.boolean("isExpanded"_L1, task.isExpanded);
    writer.boolean("isDeferred"_L1, task.isDeferred);
    writer.plainString("quadrant"_L1, quadrantName(task.quadrant));
    writer.endObject();
}

void writeBlockedApp(CompactJsonWriter &writer, const BlockedApp &app)
{
    writer.beginObject();
    writer.string("id"_L1, app.id);
    writer.string("name"_L1, app.name);
    if (app.bundleIdentifier)
        writer.string("bundleIdentifier"_L1, *app.bundleIdentifier);
    if (app.path)
        writer.string("path"_L1, *app.path);
    writer.endObject();
}

template<typename T>
bool readArray(const QJsonObject &object, QLatin1StringView key, std::optional<QList<T>> &out,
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
    QList<T> list;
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

std::optional<QString> stringElement(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

QByteArray SavedState::encode() const
{
    // Roughly what one task takes, so that the buffer grows once.
    constexpr qsizetype kBytesPerTask = 220;
    CompactJsonWriter writer(1024 + tasks.size() * kBytesPerTask);
    writer.beginObject();
    writer.beginArray("tasks"_L1);
    for (const TaskItem &task : tasks) {
        writer.nextElement();
        writeTask(writer, task);
    }
    writer.endArray();
    if (activeTaskID)
        writer.uuid("activeTaskID"_L1, *activeTaskID);
    if (mediumGoal)
        writer.string("mediumGoal"_L1, *mediumGoal);
    if (isTodoListHidden)
        writer.boolean("isTodoListHidden"_L1, *isTodoListHidden);
    if (isFocusGuardEnabled)
        writer.boolean("isFocusGuardEnabled"_L1, *isFocusGuardEnabled);
    if (blockedApps) {
        writer.beginArray("blockedApps"_L1);
        for (const BlockedApp &app : *blockedApps) {
            writer.nextElement();
            writeBlockedApp(writer, app);
        }
        writer.endArray();
    }
    if (blockedAppNames) {
        writer.beginArray("blockedAppNames"_L1);
        for (const QString &name : *blockedAppNames)
            writer.stringElement(name);
        writer.endArray();
    }
    if (selectedAIProvider)
        writer.string("selectedAIProvider"_L1, AIProviders::rawValue(*selectedAIProvider));
    if (apiKeyOverride)
        writer.string("apiKeyOverride"_L1, *apiKeyOverride);
    if (openRouterModel)
        writer.string("openRouterModel"_L1, *openRouterModel);
    if (codexIntegrationEnabled)
        writer.boolean("codexIntegrationEnabled"_L1, *codexIntegrationEnabled);
    if (chatGPTIntegrationEnabled)
        writer.boolean("chatGPTIntegrationEnabled"_L1, *chatGPTIntegrationEnabled);
    if (ollamaIntegrationEnabled)
        writer.boolean("ollamaIntegrationEnabled"_L1, *ollamaIntegrationEnabled);
    if (ollamaBaseURL)
        writer.string("ollamaBaseURL"_L1, *ollamaBaseURL);
    if (autoSortAfterAdding)
        writer.boolean("autoSortAfterAdding"_L1, *autoSortAfterAdding);
    if (isCompletedSectionExpanded)
        writer.boolean("isCompletedSectionExpanded"_L1, *isCompletedSectionExpanded);
    if (isDeferredSectionExpanded)
        writer.boolean("isDeferredSectionExpanded"_L1, *isDeferredSectionExpanded);
    if (isQuadrantBoardVisible)
        writer.boolean("isQuadrantBoardVisible"_L1, *isQuadrantBoardVisible);
    writer.boolean("isHardPinned"_L1, isHardPinned);
    if (workDurationMinutes)
        writer.integer("workDurationMinutes"_L1, *workDurationMinutes);
    if (breakDurationMinutes)
        writer.integer("breakDurationMinutes"_L1, *breakDurationMinutes);
    if (launchAtLogin)
        writer.boolean("launchAtLogin"_L1, *launchAtLogin);
    if (sprintNudgesEnabled)
        writer.boolean("sprintNudgesEnabled"_L1, *sprintNudgesEnabled);
    if (alwaysShowMenubarTimer)
        writer.boolean("alwaysShowMenubarTimer"_L1, *alwaysShowMenubarTimer);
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
    std::optional<TaskList> tasks;
    std::optional<QString> provider;
    if (!readArray<TaskItem>(object, "tasks"_L1, tasks, &TaskItem::fromJson) || !tasks ||
        !JsonValues::readBool(object, "isHardPinned"_L1, state.isHardPinned) ||
        !JsonValues::readOptionalUuid(object, "activeTaskID"_L1, state.activeTaskID) ||
        !JsonValues::readOptionalString(object, "mediumGoal"_L1, state.mediumGoal) ||
        !JsonValues::readOptionalBool(object, "isTodoListHidden"_L1, state.isTodoListHidden) ||
        !JsonValues::readOptionalBool(object, "isFocusGuardEnabled"_L1, state.isFocusGuardEnabled) ||
        !readArray<BlockedApp>(object, "blockedApps"_L1, state.blockedApps, &BlockedApp::fromJson) ||
        !readArray<QString>(object, "blockedAppNames"_L1, state.blockedAppNames, &stringElement) ||
        !JsonValues::readOptionalString(object, "selectedAIProvider"_L1, provider) ||
        !JsonValues::readOptionalString(object, "apiKeyOverride"_L1, state.apiKeyOverride) ||
        !JsonValues::readOptionalString(object, "openRouterModel"_L1, state.openRouterModel) ||
        !JsonValues::readOptionalBool(object, "codexIntegrationEnabled"_L1, state.codexIntegrationEnabled) ||
        !JsonValues::readOptionalBool(object, "chatGPTIntegrationEnabled"_L1,
                                      state.chatGPTIntegrationEnabled) ||
        !JsonValues::readOptionalBool(object, "ollamaIntegrationEnabled"_L1,
                                      state.ollamaIntegrationEnabled) ||
        !JsonValues::readOptionalString(object, "ollamaBaseURL"_L1, state.ollamaBaseURL) ||
        !JsonValues::readOptionalBool(object, "autoSortAfterAdding"_L1, state.autoSortAfterAdding) ||
        !JsonValues::readOptionalBool(object, "isCompletedSectionExpanded"_L1,
                                      state.isCompletedSectionExpanded) ||
        !JsonValues::readOptionalBool(object, "isDeferredSectionExpanded"_L1,
                                      state.isDeferredSectionExpanded) ||
        !JsonValues::readOptionalBool(object, "isQuadrantBoardVisible"_L1, state.isQuadrantBoardVisible) ||
        !JsonValues::readOptionalInt(object, "workDurationMinutes"_L1, state.workDurationMinutes) ||
        !JsonValues::readOptionalInt(object, "breakDurationMinutes"_L1, state.breakDurationMinutes) ||
        !JsonValues::readOptionalBool(object, "launchAtLogin"_L1, state.launchAtLogin) ||
        !JsonValues::readOptionalBool(object, "sprintNudgesEnabled"_L1, state.sprintNudgesEnabled) ||
        !JsonValues::readOptionalBool(object, "alwaysShowMenubarTimer"_L1, state.alwaysShowMenubarTimer))
        return std::nullopt;
    state.tasks = std::move(*tasks);
    if (provider) {
        state.selectedAIProvider = AIProviders::fromRawValue(*provider);
        if (!state.selectedAIProvider)
            return std::nullopt;
    }
    return state;
}
