#include "StderrLogSink.h"

#include <cstdio>

namespace {

// Messages carry outside text (task titles, inbox files, other programs' answers). On a terminal or in a
// file read line by line, a line break in one would start what looks like a second entry, and an escape
// sequence would drive the terminal, so every control character is written as an escape instead. The
// backslash is escaped too, so an escape in the line always stands for a control character.
void appendEscaped(QByteArray &out, QStringView text)
{
    constexpr char kHex[] = "0123456789abcdef";
    qsizetype plainStart = 0;
    const auto flushPlain = [&](qsizetype end) {
        if (end > plainStart)
            out += text.sliced(plainStart, end - plainStart).toUtf8();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        const bool control = unit < 0x20 || (unit >= 0x7F && unit < 0xA0);
        const bool separator = unit == 0x2028 || unit == 0x2029;
        if (!control && !separator && unit != u'\\')
            continue;
        flushPlain(i);
        plainStart = i + 1;
        if (unit == u'\\') {
            out += "\\\\";
        } else if (unit == u'\n') {
            out += "\\n";
        } else if (unit == u'\r') {
            out += "\\r";
        } else if (unit == u'\t') {
            out += "\\t";
        } else if (control) {
            out += "\\x";
            out += kHex[unit >> 4];
            out += kHex[unit & 0xF];
        } else {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(unit >> shift) & 0xF];
        }
    }
    flushPlain(text.size());
}

} // namespace

QByteArray StderrLogSink::line(Level level, const QString &category, const QString &message)
{
    const char *levelName = level == Level::error ? "error" : level == Level::debug ? "debug" : "info";
    QByteArray line;
    line.reserve(category.size() + message.size() + 16);
    line += '[';
    appendEscaped(line, category);
    line += "] ";
    line += levelName;
    line += ": ";
    appendEscaped(line, message);
    line += '\n';
    return line;
}

void StderrLogSink::write(Level level, const QString &category, const QString &message)
{
    const QByteArray bytes = line(level, category, message);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}
