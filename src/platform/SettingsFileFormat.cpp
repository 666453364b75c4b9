#include "SettingsFileFormat.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringList>
#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Expects a character that passed isHexDigit(). Setting bit 0x20 turns capitals into small
// letters: 'B' is 0x42, becomes 0x62 ('b') and gives 1 + 10 = 11.
int hexValue(char16_t c)
{
    if (c <= u'9')
        return c - u'0';
    return (c | 0x20) - u'a' + 10;
}

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// ---- Writing ---------------------------------------------------------------------------------------------

char *putHexEscape(char *out, uint value)
{
    // Bytes, by far the most of what is escaped, in one or two digits.
    if (value < 0x100) {
        *out++ = '\\';
        *out++ = 'x';
        if (value >= 0x10)
            *out++ = kHex[value >> 4];
        *out++ = kHex[value & 0xF];
        return out;
    }
    char digits[4];
    int count = 0;
    do {
        digits[count++] = kHex[value & 0xF];
        value >>= 4;
    } while (value != 0);
    *out++ = '\\';
    *out++ = 'x';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// Escapes code units (bytes or UTF-16 units) for a quoted INI value, at most six characters per unit. After
// a \x escape a following hex digit is escaped too, since the reader takes every hex digit that follows \x;
// the state carries over from one piece of a value to the next.
class ValueEscaper
{
public:
    static constexpr qsizetype kMaxPerUnit = 6;

    template<typename Unit>
    char *escape(char *out, const Unit *units, qsizetype count)
    {
        // A local, not the member: stores through `out` could otherwise alias it on every unit.
        bool escapeNextIfDigit = m_escapeNextIfDigit;
        for (qsizetype i = 0; i < count; ++i) {
            const auto unit = static_cast<uint>(static_cast<std::make_unsigned_t<Unit>>(units[i]));
            if (unit >= 0x20 && unit < 0x7F && unit != '"' && unit != '\\' &&
                !(escapeNextIfDigit && isHexDigit(char16_t(unit)))) {
                *out++ = static_cast<char>(unit);
                escapeNextIfDigit = false;
            } else if (unit == '"' || unit == '\\') {
                *out++ = '\\';
                *out++ = static_cast<char>(unit);
                escapeNextIfDigit = false;
            } else {
                out = putHexEscape(out, unit);
                escapeNextIfDigit = true;
            }
        }
        m_escapeNextIfDigit = escapeNextIfDigit;
        return out;
    }

private:
    bool m_escapeNextIfDigit = false;
};

template<typename Unit>
void appendEscaped(QByteArray &out, const Unit *units, qsizetype count)
{
    const qsizetype start = out.size();
    out.resize(start + count * ValueEscaper::kMaxPerUnit);
    ValueEscaper escaper;
    char *cursor = escaper.escape(out.data() + start, units, count);
    out.truncate(cursor - out.constData());
}

// Takes the bytes of one value and writes them, escaped, into the settings file, in pieces large enough
// that each write to the file is worth its system call.
class EscapingDevice : public QIODevice
{
public:
    explicit EscapingDevice(QIODevice &target)
        : m_target(target)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // Writes what is still buffered; false when any write to the file failed.
    bool finish()
    {
        flushBuffer();
        return !m_failed;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        constexpr qint64 kPiece = 16 * 1024;
        constexpr qint64 kBufferSize = 256 * 1024;
        if (m_buffer.isEmpty()) {
            m_buffer.resize(kBufferSize + kPiece * ValueEscaper::kMaxPerUnit);
            m_used = 0;
        }
        for (qint64 done = 0; done < size && !m_failed;) {
            const qint64 piece = std::min(size - done, kPiece);
            char *end = m_escaper.escape(m_buffer.data() + m_used, data + done, piece);
            m_used = end - m_buffer.constData();
            if (m_used >= kBufferSize)
                flushBuffer();
            done += piece;
        }
        return m_failed ? -1 : size;
    }

private:
    void flushBuffer()
    {
        if (m_used > 0 && !m_failed)
            m_failed = m_target.write(m_buffer.constData(), m_used) != m_used;
        m_used = 0;
    }

    QIODevice &m_target;
    ValueEscaper m_escaper;
    QByteArray m_buffer;
    qint64 m_used = 0;
    bool m_failed = false;
};

void appendQuotedString(QByteArray &out, const QString &text)
{
    out += '"';
    appendEscaped(out, text.utf16(), text.size());
    out += '"';
}

// Keys come out as pure ASCII, with each UTF-16 unit escaped separately: a space becomes %20, é
// becomes %E9 and € becomes %U20AC. A slash turns into a backslash, and a real backslash into %5C,
// so the two cannot be confused.
void appendKey(QByteArray &out, QStringView key)
{
    for (const QChar c : key) {
        const char16_t unit = c.unicode();
        if (unit == u'/') {
            out += '\\';
        } else if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                   (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-' || unit == u'.') {
            out += static_cast<char>(unit);
        } else if (unit < 0x100) {
            out += '%';
            out += QByteArray::number(unit, 16).toUpper().rightJustified(2, '0');
        } else {
            out += "%U";
            out += QByteArray::number(unit, 16).toUpper().rightJustified(4, '0');
        }
    }
}

void appendValue(QByteArray &out, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        out += "@Invalid()";
        break;
    case QMetaType::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        out += "\"@ByteArray(";
        appendEscaped(out, bytes.constData(), bytes.size());
        out += ")\"";
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        // Written without quotes, like Booleans; parsedValue() returns both as strings and leaves
        // the conversion to whoever reads the QVariant.
        out += value.toString().toLatin1();
        break;
    case QMetaType::QStringList: {
        const QStringList items = value.toStringList();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += ", ";
            appendQuotedString(out, items.at(i));
        }
        break;
    }
    default: {
        QString text = value.toString();
        // A leading @ marks special values such as @Invalid(), so ordinary text that starts with
        // one gets a second: "@home" is stored as "@@home", and parsedValue() removes the extra
        // one.
        if (text.startsWith(u'@'))
            text.prepend(u'@');
        appendQuotedString(out, text);
        break;
    }
    }
}

// Keys without a group first, under [General]; then one section per first group, in key order. The entry
// of `streamedKey`, when there is one, gets its value from `writeBytes`.
bool writeEntries(QIODevice &device, const QSettings::SettingsMap &map, const QString *streamedKey,
                  const SettingsFileFormat::ByteArrayWriter *writeBytes)
{
    // The keys in order, with the streamed one in its place; the values stay where they are.
    QList<std::pair<const QString *, const QVariant *>> entries;
    entries.reserve(map.size() + 1);
    bool streamedPlaced = streamedKey == nullptr;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!streamedPlaced && !(it.key() < *streamedKey)) {
            entries.append({streamedKey, nullptr});
            streamedPlaced = true;
            if (it.key() == *streamedKey)
                continue;
        }
        entries.append({&it.key(), &it.value()});
    }
    if (!streamedPlaced)
        entries.append({streamedKey, nullptr});

    QString openSection;
    bool openIsGroup = false;
    bool first = true;
    QByteArray line;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto &[keyPointer, value] : std::as_const(entries)) {
            const QString &key = *keyPointer;
            const qsizetype slash = key.indexOf(u'/');
            if ((slash < 0) != (pass == 0))
                continue;
            line.clear();
            // A group of any name, "General" too, opens a section of its own after the keys without one.
            const bool isGroup = slash >= 0;
            const QString section = isGroup ? key.left(slash) : QString();
            if (first || isGroup != openIsGroup || section != openSection) {
                if (!first)
                    line += '\n';
                line += '[';
                if (slash < 0)
                    line += "General";
                // A group of that name is marked, or it would read as the keys without a group.
                else if (section.compare("general"_L1, Qt::CaseInsensitive) == 0)
                    line += '%' + section.toLatin1();
                else
                    appendKey(line, section);
                line += "]\n";
                openSection = section;
                openIsGroup = isGroup;
                first = false;
            }
            appendKey(line, slash < 0 ? QStringView(key) : QStringView(key).sliced(slash + 1));
            line += '=';
            if (value) {
                appendValue(line, *value);
                line += '\n';
                if (device.write(line) != line.size())
                    return false;
                continue;
            }
            line += "\"@ByteArray(";
            if (device.write(line) != line.size())
                return false;
            EscapingDevice escaped(device);
            if (!(*writeBytes)(escaped) || !escaped.finish())
                return false;
            if (device.write(")\"\n", 3) != 3)
                return false;
        }
    }
    return true;
}

// ---- Reading ---------------------------------------------------------------------------------------------
// As QSettings reads its INI files: a line ends at a line break or a ';' outside quotes (a quoted value may
// span lines, and a backslash before a line break joins the lines); the first '=' outside quotes divides
// key and value; a value is quoted parts and unquoted text, with escapes in both, and commas outside quotes
// make it a list.

constexpr uchar kSpace = 0x1;
constexpr uchar kLineSpecial = 0x2;
constexpr uchar kValueStop = 0x4;

constexpr std::array<uchar, 256> kTraits = [] {
    std::array<uchar, 256> traits{};
    for (const char c : {'\t', '\n', '\r', ' '})
        traits[uchar(c)] |= kSpace;
    for (const char c : {'\n', '\r', '"', ';', '=', '\\'})
        traits[uchar(c)] |= kLineSpecial;
    for (const char c : {'\n', '\r', '"', ';', ',', '\\'})
        traits[uchar(c)] |= kValueStop;
    return traits;
}();

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

char simpleEscape(char c)
{
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return c;
    default:
        return 0;
    }
}

// The text of a value as QSettings gathers it: unquoted text in UTF-8, escapes as the code units they name.
class TextOutput
{
public:
    qsizetype size() const { return m_current.size(); }
    void raw(QByteArrayView bytes) { m_current += m_utf8(bytes); }
    void unit(char16_t unit) { m_current += QChar(unit); }
    void chopSpaces(qsizetype limit)
    {
        qsizetype end = m_current.size();
        while (end > limit && (m_current.at(end - 1) == u' ' || m_current.at(end - 1) == u'\t'))
            --end;
        m_current.truncate(end);
    }
    // A comma outside quotes: the value is a list.
    bool endItem()
    {
        m_isList = true;
        m_items.append(m_current);
        m_current.clear();
        return true;
    }
    bool isList() const { return m_isList; }
    QStringList takeItems()
    {
        m_items.append(m_current);
        return std::move(m_items);
    }
    QString takeText() { return std::move(m_current); }

private:
    QString m_current;
    QStringList m_items;
    QStringDecoder m_utf8{QStringDecoder::Utf8};
    bool m_isList = false;
};

// The inside of a byte array straight into bytes, as QSettings's Latin-1 conversion gives them: an escaped
// unit above 0xFF becomes '?'. Unescaped bytes are taken as they are (QSettings never writes them in a
// byte array; a hand edit with UTF-8 text keeps its text). Gives up at a list.
class ByteOutput
{
public:
    explicit ByteOutput(qsizetype capacity)
    {
        m_bytes.resize(capacity);
        m_cursor = m_bytes.data();
    }
    qsizetype size() const { return m_cursor - m_bytes.constData(); }
    void raw(QByteArrayView bytes)
    {
        std::memcpy(m_cursor, bytes.data(), bytes.size());
        m_cursor += bytes.size();
    }
    void unit(char16_t unit) { *m_cursor++ = unit > 0xFF ? '?' : static_cast<char>(unit); }
    void chopSpaces(qsizetype limit)
    {
        while (size() > limit && (m_cursor[-1] == ' ' || m_cursor[-1] == '\t'))
            --m_cursor;
    }
    bool endItem() { return false; }
    QByteArray take()
    {
        m_bytes.truncate(size());
        m_bytes.squeeze();
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    char *m_cursor = nullptr;
};

// Reads one value from `i` to the end of its line into `out`. Returns where the line ends, or -1 when `out`
// gave up at a comma.
template<typename Output>
qsizetype parseValue(QByteArrayView data, qsizetype i, Output &out, bool atValueStart = true,
                     bool inQuotes = false)
{
    bool quoted = inQuotes;
    const qsizetype size = data.size();
    const auto atLineEnd = [&] {
        return i >= size || (!inQuotes && (isLineBreak(data[i]) || data[i] == ';'));
    };
    const auto skipSpaces = [&] {
        while (i < size && (data[i] == ' ' || data[i] == '\t'))
            ++i;
    };
    if (atValueStart)
        skipSpaces();
    // Spaces after the last escape may be cut off the end of an unquoted value; escaped ones stay.
    qsizetype chopLimit = out.size();
    while (!atLineEnd()) {
        const char c = data[i];
        if (c == '\\') {
            // Whatever follows is escaped, a line break too: it joins the next line to this one.
            ++i;
            if (i >= size)
                return i;
            const char escaped = data[i++];
            if (const char plain = simpleEscape(escaped)) {
                out.unit(char16_t(uchar(plain)));
            } else if (escaped == 'x' || isOctalDigit(escaped)) {
                const bool hex = escaped == 'x';
                if (hex && atLineEnd())
                    return i;
                if (!hex || isHexDigit(char16_t(uchar(data[i])))) {
                    char16_t value = hex ? 0 : char16_t(escaped - '0');
                    while (!atLineEnd() &&
                           (hex ? isHexDigit(char16_t(uchar(data[i]))) : isOctalDigit(data[i])))
                        value = char16_t(hex ? (value << 4) + hexValue(char16_t(uchar(data[i++])))
                                             : (value << 3) + (data[i++] - '0'));
                    out.unit(value);
                    if (atLineEnd())
                        return i;
                }
            } else if (isLineBreak(escaped)) {
                if (i < size && isLineBreak(data[i]) && data[i] != escaped)
                    ++i;
            }
            // Any other escaped character is dropped, as QSettings drops it.
            chopLimit = out.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipSpaces();
                chopLimit = out.size();
            }
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                out.chopSpaces(chopLimit);
            if (!out.endItem())
                return -1;
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = out.size();
        } else {
            qsizetype j = i + 1;
            while (j < size && !(kTraits[uchar(data[j])] & kValueStop))
                ++j;
            out.raw(data.sliced(i, j - i));
            i = j;
        }
    }
    if (!quoted)
        out.chopSpaces(chopLimit);
    return i;
}

QStringList splitArguments(const QString &text, qsizetype open)
{
    QStringList arguments;
    QString item;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u')' || c == u' ') {
            arguments.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    return arguments;
}

// QSettings's reading of a value's text: the "@" forms, "@@" for a text that starts with "@", else text.
QVariant variantOfText(const QString &text)
{
    if (!text.startsWith(u'@'))
        return text;
    if (text.endsWith(u')')) {
        if (text.startsWith("@ByteArray("_L1))
            return QStringView(text).sliced(11).chopped(1).toLatin1();
        if (text.startsWith("@String("_L1))
            return QStringView(text).sliced(8).chopped(1).toString();
        if (text.startsWith("@Variant("_L1) || text.startsWith("@DateTime("_L1)) {
            const bool dateTime = text.at(1) == u'D';
            QByteArray bytes = QStringView(text).sliced(dateTime ? 10 : 9).toLatin1();
            QDataStream stream(&bytes, QIODevice::ReadOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant result;
            stream >> result;
            return result;
        }
        if (text.startsWith("@Rect("_L1)) {
            const QStringList a = splitArguments(text, 5);
            if (a.size() == 4)
                return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        } else if (text.startsWith("@Size("_L1)) {
            const QStringList a = splitArguments(text, 5);
            if (a.size() == 2)
                return QSize(a[0].toInt(), a[1].toInt());
        } else if (text.startsWith("@Point("_L1)) {
            const QStringList a = splitArguments(text, 6);
            if (a.size() == 2)
                return QPoint(a[0].toInt(), a[1].toInt());
        } else if (text == "@Invalid()"_L1) {
            return QVariant();
        }
    }
    if (text.startsWith("@@"_L1))
        return text.sliced(1);
    return text;
}

QVariant variantOfList(QStringList items)
{
    for (QString &item : items) {
        if (!item.startsWith(u'@'))
            continue;
        if (item.size() < 2 || item.at(1) != u'@') {
            QVariantList variants;
            variants.reserve(items.size());
            for (const QString &text : std::as_const(items))
                variants.append(variantOfText(text));
            return variants;
        }
        item.remove(0, 1);
    }
    return items;
}

// The value that starts at `start`, and where its line ends.
std::pair<QVariant, qsizetype> readValue(QByteArrayView data, qsizetype start)
{
    // The saved document, a byte array of many megabytes, goes straight into bytes.
    qsizetype i = start;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t'))
        ++i;
    constexpr QByteArrayView kPrefix("@ByteArray(");
    const bool quoted = i < data.size() && data[i] == '"';
    if (data.sliced(i + (quoted ? 1 : 0)).startsWith(kPrefix)) {
        ByteOutput bytes(data.size() - i);
        const qsizetype end = parseValue(data, i + (quoted ? 1 : 0) + kPrefix.size(), bytes, false, quoted);
        if (end >= 0) {
            QByteArray value = bytes.take();
            if (value.endsWith(')')) {
                value.chop(1);
                return {QVariant(std::move(value)), end};
            }
        }
    }
    TextOutput text;
    const qsizetype end = parseValue(data, start, text);
    if (text.isList())
        return {variantOfList(text.takeItems()), end};
    return {variantOfText(text.takeText()), end};
}

QString unescapedKey(QByteArrayView raw)
{
    const QString text = QString::fromUtf8(raw);
    QString key;
    key.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            key += u'/';
        } else if (c == u'%' && i + 1 < text.size()) {
            const bool wide = text.at(i + 1) == u'U';
            const qsizetype start = i + (wide ? 2 : 1);
            const qsizetype digits = wide ? 4 : 2;
            bool ok = false;
            const ushort unit =
                start + digits <= text.size() ? QStringView(text).sliced(start, digits).toUShort(&ok, 16) : 0;
            if (ok) {
                key += QChar(char16_t(unit));
                i = start + digits - 1;
            } else {
                key += c;
            }
        } else {
            key += c;
        }
    }
    return key;
}

// From `i`, the end of a line that is not a value (a section header, a line without '='), and the first
// '=' outside quotes in it, or -1.
std::pair<qsizetype, qsizetype> scanLine(QByteArrayView data, qsizetype i)
{
    bool inQuotes = false;
    qsizetype equals = -1;
    while (i < data.size()) {
        const char c = data[i];
        if (!(kTraits[uchar(c)] & kLineSpecial)) {
            ++i;
        } else if (c == '=') {
            if (!inQuotes && equals < 0)
                return {i, i};
            ++i;
        } else if (c == '\\') {
            ++i;
            if (i < data.size()) {
                const char next = data[i++];
                if (i < data.size() && isLineBreak(next) && isLineBreak(data[i]) && data[i] != next)
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
            ++i;
        } else if (!inQuotes) {
            break;
        } else {
            ++i;
        }
    }
    return {std::min(i, data.size()), equals};
}

} // namespace

namespace SettingsFileFormat {

QSettings::Format format()
{
    // registerFormat() takes up another custom format slot on each call, so the result is kept;
    // the static initialization runs once, also with several threads.
    static const QSettings::Format registered = QSettings::registerFormat(u"conf"_s, &read, &write);
    return registered;
}

bool read(QIODevice &device, QSettings::SettingsMap &map)
{
    readEntries(device.readAll(), map, nullptr);
    // Lines that make no sense are skipped by readEntries(), so malformed content does not fail
    // the read.
    return true;
}

void readEntries(const QByteArray &content, QSettings::SettingsMap &map, ReadNotes *notes)
{
    QByteArrayView data(content);
    if (data.startsWith("\xef\xbb\xbf"))
        data = data.sliced(3);
    QString section;
    QSet<QString> seen;
    qsizetype i = 0;
    while (i < data.size()) {
        if (kTraits[uchar(data[i])] & kSpace) {
            ++i;
            continue;
        }
        if (data[i] == ';') {
            while (i < data.size() && !isLineBreak(data[i]))
                ++i;
            continue;
        }
        const qsizetype lineStart = i;
        if (data[i] == '[') {
            qsizetype end = scanLine(data, i + 1).first;
            // An '=' does not end a header line.
            while (end < data.size() && data[end] == '=')
                end = scanLine(data, end + 1).first;
            const QByteArrayView line = data.sliced(lineStart, end - lineStart);
            qsizetype close = line.indexOf(']');
            if (close < 0)
                close = line.size();
            const QByteArrayView name = line.first(close).sliced(1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.sliced(1)) + u'/';
            else
                section = unescapedKey(name) + u'/';
            i = end;
            continue;
        }
        const auto [lineEnd, equals] = scanLine(data, i);
        if (equals < 0) {
            i = lineEnd;
            continue;
        }
        const QString key = section + unescapedKey(data.sliced(lineStart, equals - lineStart).trimmed());
        auto [value, end] = readValue(data, equals + 1);
        if (notes) {
            if (seen.contains(key))
                notes->repeatedKeys.insert(key);
            seen.insert(key);
            const bool foreign = value.isValid() && value.typeId() != QMetaType::QByteArray &&
                                 value.typeId() != QMetaType::QString;
            if (foreign)
                notes->foreignTexts.insert(key,
                                           data.sliced(equals + 1, end - equals - 1).trimmed().toByteArray());
            else
                notes->foreignTexts.remove(key);
        }
        map.insert(key, std::move(value));
        i = end;
    }
}

bool write(QIODevice &device, const QSettings::SettingsMap &map)
{
    return writeEntries(device, map, nullptr, nullptr);
}

bool writeStreamed(QIODevice &device, const QSettings::SettingsMap &map, const QString &key,
                   const ByteArrayWriter &writeBytes)
{
    return writeEntries(device, map, &key, &writeBytes);
}

} // namespace SettingsFileFormat
