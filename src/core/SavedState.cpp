#include "SavedState.h"

#include "JsonValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// The document is written on every change of a saved setting, so it is streamed straight into one buffer in
// the order of its fields instead of being built as a QJsonObject (which sorts its keys) and serialised.
class CompactJsonWriter {
public:
    explicit CompactJsonWriter(qsizetype reserve) { m_out.reserve(reserve); }

    QByteArray take() { return std::move(m_out); }

    void beginObject() {
        m_out += '{';
        m_first = true;
    }
    void endObject() {
        m_out += '}';
        m_first = false;
    }
    void beginArray(QLatin1StringView key) {
        writeKey(key);
        m_out += '[';
        m_first = true;
    }
    void endArray() {
        m_out += ']';
        m_first = false;
    }
    // Separates the elements of an array.
    void nextElement() {
        if (!m_first)
            m_out += ',';
        m_first = true;
    }

    void string(QLatin1StringView key, const QString &value) {
        writeKey(key);
        writeString(value);
    }
    void boolean(QLatin1StringView key, bool value) {
        writeKey(key);
        m_out += value ? "true" : "false";
    }
    void integer(QLatin1StringView key, int value) {
        writeKey(key);
        m_out += QByteArray::number(value);
    }
    void date(QLatin1StringView key, const QDateTime &value) {
        writeKey(key);
        m_out += QByteArray::number(JsonValues::dateToJson(value), 'g', QLocale::FloatingPointShortest);
    }
    void uuid(QLatin1StringView key, const QUuid &value) {
        writeKey(key);
        m_out += '"';
        m_out += value.toByteArray(QUuid::WithoutBraces).toUpper();
        m_out += '"';
    }
    void stringElement(const QString &value) {
        nextElement();
        writeString(value);
        m_first = false;
    }

private:
    void writeKey(QLatin1StringView key) {
        if (!m_first)
            m_out += ',';
        m_first = false;
        m_out += '"';
        m_out += QByteArrayView(key.data(), key.size());
        m_out += "\":";
    }

    void writeString(const QString &value) {
        static constexpr char kHex[] = "0123456789abcdef";
        const QByteArray utf8 = value.toUtf8();
        m_out += '"';
        qsizetype clean = 0;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8.at(i));
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            m_out.append(utf8.constData() + clean, i - clean);
            clean = i + 1;
            switch (c) {
            case '"':
                m_out += "\\\"";
                break;
            case '\\':
                m_out += "\\\\";
                break;
            case '\n':
                m_out += "\\n";
                break;
            case '\r':
                m_out += "\\r";
                break;
            case '\t':
                m_out += "\\t";
                break;
            case '\b':
                m_out += "\\b";
                break;
            case '\f':
                m_out += "\\f";
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                m_out.append(escape, sizeof escape);
            }
            }
        }
        m_out.append(utf8.constData() + clean, utf8.size() - clean);
        m_out += '"';
    }

    QByteArray m_out;
    bool m_first = true;
};

void writeTask(CompactJsonWriter &writer, const TaskItem &task) {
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
    writer.string("quadrant"_L1, TaskQuadrants::rawValue(task.quadrant));
    writer.endObject();
}

void writeBlockedApp(CompactJsonWriter &writer, const BlockedApp &app) {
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
               std::optional<T> (*decodeElement)(const QJsonValue &)) {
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

std::optional<QString> stringElement(const QJsonValue &value) {
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

QByteArray SavedState::encode() const {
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

std::optional<SavedState> SavedState::decode(const QByteArray &json) {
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
