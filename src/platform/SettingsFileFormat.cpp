/*
 * Converts between the bytes of an INI file and the key/value map of QSettings. Writing goes from
 * write() through appendKey() and appendValue() into one buffer that reaches the device in a
 * single call. Reading goes from readEntries(), which splits lines and tracks the current section,
 * through unescapedKey() for names and parsedValue() for values, with quotedByteArray() as a
 * shortcut for large byte arrays. The escaping and unescaping halves mirror each other, so a
 * change to one needs the matching change to the other. The functions share no state apart from
 * the format registered once in format().
 */
#include "SettingsFileFormat.h"

#include <QHash>
#include <QIODevice>
#include <QStringList>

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

// Writes no leading zeros, so 0x0A becomes \xa. The value must fit 16 bits, because `digits` holds
// four.
char *putHexEscape(char *out, uint value)
{
    char digits[4];
    int count = 0;
    // The lowest digit comes out first, hence the reversed copy below. Testing at the end lets
    // zero still produce one digit, \x0.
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

// Escapes one code unit sequence (bytes or UTF-16 units) for a quoted INI value. After a \x escape a
// following hex digit is escaped too, since the reader takes every hex digit that follows \x. Written
// through a cursor into room for the worst case, six characters per unit.
template<typename Unit>
void appendEscaped(QByteArray &out, const Unit *units, qsizetype count)
{
    const qsizetype start = out.size();
    // The cursor points into this buffer, so `out` must not grow again until the truncate() at the
    // end cuts off the unused room.
    out.resize(start + count * 6);
    char *cursor = out.data() + start;
    bool escapeNextIfDigit = false;
    for (qsizetype i = 0; i < count; ++i) {
        // Going through the unsigned type keeps a negative char from being sign-extended: byte
        // 0xFF must become 255, not 0xFFFFFFFF, which would overrun the four digits in
        // putHexEscape().
        const auto unit = static_cast<uint>(static_cast<std::make_unsigned_t<Unit>>(units[i]));
        if (unit >= 0x20 && unit < 0x7F && unit != '"' && unit != '\\' &&
            !(escapeNextIfDigit && isHexDigit(char16_t(unit)))) {
            *cursor++ = static_cast<char>(unit);
            escapeNextIfDigit = false;
        } else if (unit == '"' || unit == '\\') {
            *cursor++ = '\\';
            *cursor++ = static_cast<char>(unit);
            escapeNextIfDigit = false;
        } else {
            cursor = putHexEscape(cursor, unit);
            // Stays set through a run of escapes: the bytes 0x01 '2' 'b' become \x1\x32\x62, since
            // a plain 2 or b would be read as part of the preceding number.
            escapeNextIfDigit = true;
        }
    }
    out.truncate(cursor - out.constData());
}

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

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin) == ' ' || text.at(begin) == '\t'))
        ++begin;
    // The carriage return is dropped only at the end, which makes files with CRLF line ends read
    // like the others.
    while (end > begin && (text.at(end - 1) == ' ' || text.at(end - 1) == '\t' || text.at(end - 1) == '\r'))
        --end;
    return text.sliced(begin, end - begin);
}

// Undoes appendKey(). A percent sign without enough valid hex digits after it is kept as it
// stands, so a hand-written key such as 50% survives.
QString unescapedKey(QByteArrayView raw)
{
    const QString text = QString::fromUtf8(raw);
    QString key;
    key.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            key += u'/';
        } else if (c == u'%') {
            const bool wide = i + 1 < text.size() && text.at(i + 1) == u'U';
            const qsizetype start = i + (wide ? 2 : 1);
            const qsizetype digits = wide ? 4 : 2;
            // mid() stops at the end of the text, so a cut-off escape shows up as too few digits.
            const QStringView hex = QStringView(text).mid(start, digits);
            bool ok = false;
            const uint unit = hex.size() == digits ? hex.toUInt(&ok, 16) : 0;
            if (ok) {
                key += QChar(char16_t(unit));
                // Stops on the last digit because the loop adds one more: for %20 at index 0,
                // `start` is 1 and `i` becomes 2.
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

// The form this writer gives a byte array, "@ByteArray(...)" in quotes, read straight into bytes: the saved
// document is read at every start. Anything else in the value leaves it to the general reader.
std::optional<QByteArray> quotedByteArray(QByteArrayView raw)
{
    constexpr QByteArrayView kOpen("\"@ByteArray(");
    constexpr QByteArrayView kClose(")\"");
    if (!raw.startsWith(kOpen) || !raw.endsWith(kClose) || raw.size() < kOpen.size() + kClose.size())
        return std::nullopt;
    const QByteArrayView inner = raw.sliced(kOpen.size(), raw.size() - kOpen.size() - kClose.size());
    // Decoding never lengthens the text, as each escape is longer than the byte it gives, so the
    // inner size is room enough.
    QByteArray bytes(inner.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const char c = inner.at(i);
        // A bare quote means the value is not one quoted whole, as in "@ByteArray(a)", "b)", which
        // is a list.
        if (c == '"')
            return std::nullopt;
        if (c != '\\') {
            *out++ = c;
            continue;
        }
        // A backslash in last place would escape the closing parenthesis.
        if (++i == inner.size())
            return std::nullopt;
        const char escaped = inner.at(i);
        if (escaped == '"' || escaped == '\\') {
            *out++ = escaped;
        } else if (escaped == 'x') {
            uint unit = 0;
            qsizetype digits = 0;
            while (i + 1 < inner.size() && isHexDigit(char16_t(inner.at(i + 1)))) {
                unit = (unit << 4 | uint(hexValue(char16_t(inner.at(++i))))) & 0xFFFF;
                ++digits;
            }
            // A unit above 0xFF is not a single byte; parsedValue() handles it by encoding it as
            // UTF-8.
            if (digits == 0 || unit > 0xFF)
                return std::nullopt;
            *out++ = static_cast<char>(unit);
        } else {
            return std::nullopt;
        }
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

// One value: quoted parts, escapes and, outside quotes, commas that make a list. `written` tells whether the
// text is in the form write() gives a byte array or a string, quotes around the whole.
QVariant parsedValue(QByteArrayView raw, bool *written = nullptr)
{
    if (std::optional<QByteArray> bytes = quotedByteArray(raw)) {
        if (written)
            *written = true;
        return *bytes;
    }
    if (written)
        *written = false;
    QStringList items;
    QString current;
    current.reserve(raw.size());
    bool inQuotes = false;
    // Where the quoted part of the current item ended: white space after it is not part of the value.
    qsizetype quotedEnd = -1;
    // Trims unquoted white space from the end of an item but keeps what stood inside quotes: for
    // "a " followed by two spaces, `quotedEnd` is 2 and the result is the two characters a and
    // space.
    const auto finishItem = [&] {
        qsizetype end = current.size();
        while (end > quotedEnd && end > 0 && (current.at(end - 1) == u' ' || current.at(end - 1) == u'\t'))
            --end;
        current.truncate(end);
    };
    qsizetype i = 0;
    while (i < raw.size()) {
        const auto c = static_cast<unsigned char>(raw.at(i));
        if (!inQuotes && (c == ' ' || c == '\t') && current.isEmpty()) {
            ++i;
        } else if (c == '"') {
            // Quotes only switch the mode and are not stored, so quoted and bare parts side by
            // side join into one item.
            inQuotes = !inQuotes;
            if (!inQuotes)
                quotedEnd = current.size();
            ++i;
        } else if (c == '\\' && i + 1 < raw.size()) {
            const char next = raw.at(i + 1);
            i += 2;
            switch (next) {
            case 'a':
                current += u'\a';
                break;
            case 'b':
                current += u'\b';
                break;
            case 'f':
                current += u'\f';
                break;
            case 'n':
                current += u'\n';
                break;
            case 'r':
                current += u'\r';
                break;
            case 't':
                current += u'\t';
                break;
            case 'v':
                current += u'\v';
                break;
            case 'x': {
                uint unit = 0;
                // Takes every hex digit that follows, however many, and keeps the low 16 bits;
                // appendEscaped() relies on this rule.
                while (i < raw.size() && isHexDigit(char16_t(raw.at(i))))
                    unit = (unit << 4 | uint(hexValue(char16_t(raw.at(i++))))) & 0xFFFF;
                current += QChar(char16_t(unit));
                break;
            }
            default:
                // Octal escapes: \101 gives 1, then 8, then 65, which is 'A'.
                if (next >= '0' && next <= '7') {
                    uint unit = uint(next - '0');
                    while (i < raw.size() && raw.at(i) >= '0' && raw.at(i) <= '7')
                        unit = (unit << 3 | uint(raw.at(i++) - '0')) & 0xFFFF;
                    current += QChar(char16_t(unit));
                } else {
                    // An unknown escape stands for the character itself, which also covers \" and
                    // \\.
                    current += QChar(char16_t(static_cast<unsigned char>(next)));
                }
            }
        } else if (!inQuotes && c == ';') {
            // Outside quotes a semicolon starts a comment that runs to the end of the line.
            break;
        } else if (!inQuotes && c == ',') {
            finishItem();
            items.append(current);
            current.clear();
            quotedEnd = -1;
            ++i;
        } else if (c < 0x80) {
            current += QChar(char16_t(c));
            ++i;
        } else {
            // Takes the whole run of non-ASCII bytes at once, because decoding them one by one
            // would break multi-byte UTF-8 characters.
            qsizetype end = i + 1;
            while (end < raw.size() && static_cast<unsigned char>(raw.at(end)) >= 0x80)
                ++end;
            current += QString::fromUtf8(raw.sliced(i, end - i));
            i = end;
        }
    }
    finishItem();
    // At least one comma was seen. The text after the last one is an item too, even when empty:
    // "a," gives two items.
    if (!items.isEmpty()) {
        items.append(current);
        return items;
    }
    // A quoted text with a single leading @ is not what appendValue() gives a string, as it would
    // have doubled it: "@home" counts as foreign, "@@home" as written.
    if (written)
        *written = raw.size() >= 2 && raw.front() == '"' && raw.back() == '"' &&
                   (!current.startsWith(u'@') || current.startsWith("@@"_L1));
    // Catches byte arrays that quotedByteArray() declined, such as those without quotes. The
    // prefix has 11 characters and the closing parenthesis one, hence 11 and 12.
    if (current.startsWith("@ByteArray("_L1) && current.endsWith(u')')) {
        const QStringView inner = QStringView(current).sliced(11, current.size() - 12);
        QByteArray bytes;
        bytes.reserve(inner.size());
        for (const QChar unit : inner) {
            // A unit below 0x100 stands for one raw byte, so \xe9 gives 0xE9, while \x20ac gives
            // the three UTF-8 bytes of €.
            if (unit.unicode() < 0x100)
                bytes += static_cast<char>(unit.unicode());
            else
                bytes += QString(unit).toUtf8();
        }
        return bytes;
    }
    if (current == "@Invalid()"_L1)
        return QVariant();
    // Must come after the marker tests: the text "@Invalid()" is stored as "@@Invalid()", passes
    // them unmatched and loses its extra @ here.
    if (current.startsWith("@@"_L1))
        current.remove(0, 1);
    return current;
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

void readEntries(const QByteArray &content, QSettings::SettingsMap &map,
                 QHash<QString, QByteArray> *foreignTexts)
{
    QString section;
    qsizetype lineStart = 0;
    while (lineStart < content.size()) {
        // Splitting at raw newlines is enough for written files, since appendEscaped() turns a
        // newline inside a value into \xa.
        qsizetype lineEnd = content.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = content.size();
        const QByteArrayView line = trimmed(QByteArrayView(content).sliced(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (line.isEmpty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const qsizetype close = line.indexOf(']');
            // For [net] the bracket is at 4 and the name has 3 characters; without a closing
            // bracket the rest of the line is the name.
            section = unescapedKey(line.sliced(1, (close < 0 ? line.size() : close) - 1));
            if (section.compare("general"_L1, Qt::CaseInsensitive) == 0)
                section.clear();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Skips lines with no equals sign or with nothing before it. The first one separates,
        // which is why appendKey() escapes those inside a key.
        if (equals <= 0)
            continue;
        const QString key = unescapedKey(trimmed(line.first(equals)));
        const QString fullKey = section.isEmpty() ? key : section + u'/' + key;
        const QByteArrayView raw = trimmed(line.sliced(equals + 1));
        bool written = false;
        // When a key appears twice, the later line wins.
        map.insert(fullKey, parsedValue(raw, &written));
        if (foreignTexts) {
            // Clears what an earlier line with the same key may have left, so that the text
            // matches the value that won.
            if (written)
                foreignTexts->remove(fullKey);
            else
                foreignTexts->insert(fullKey, raw.toByteArray());
        }
    }
}

bool write(QIODevice &device, const QSettings::SettingsMap &map)
{
    // A rough guess that spares reallocations; the result does not depend on it.
    qsizetype estimate = 64;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        estimate += it.key().size() +
                    (it.value().typeId() == QMetaType::QByteArray ? it.value().toByteArray().size() * 2 : 32);
    QByteArray out;
    out.reserve(estimate);

    // Keys without a group first, under [General]; then one section per first group, in key order.
    QString openSection;
    bool first = true;
    // The map is sorted and keys of one group share the prefix up to the slash, so they are
    // neighbours and each pass can open sections as it goes.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QString &key = it.key();
            // Only the first slash splits: a/b/c goes to section [a] under the key b\c.
            const qsizetype slash = key.indexOf(u'/');
            if ((slash < 0) != (pass == 0))
                continue;
            const QString section = slash < 0 ? u"General"_s : key.left(slash);
            if (first || section != openSection) {
                if (!first)
                    out += '\n';
                out += '[';
                if (slash < 0)
                    out += "General";
                else
                    appendKey(out, section);
                out += "]\n";
                openSection = section;
                first = false;
            }
            appendKey(out, slash < 0 ? QStringView(key) : QStringView(key).sliced(slash + 1));
            out += '=';
            appendValue(out, it.value());
            out += '\n';
        }
    }
    // A partial write counts as failure, just like an error, for which write() returns -1.
    return device.write(out) == out.size();
}

} // namespace SettingsFileFormat
