/*
 * Writes a shell script named op into a temporary directory, puts that directory at the front of
 * PATH and stores prepared answers as files beneath it. The two sides meet through file names:
 * both hash the arguments joined by single spaces, so a key built here must match the tool's
 * command line exactly. PATH belongs to the whole process, and the destructor puts back the value
 * saved at construction.
 */
#include "FakeOnePassword.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Answers are stored under a hash of the arguments, so references with slashes and spaces need no quoting.
const char *kScript = R"sh(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$*" >> "$here/log"
key=$(printf '%s' "$*" | sha1sum | cut -c1-40)
[ -f "$here/answers/$key.out" ] || exit 1
if [ -f "$here/answers/$key.err" ]; then head -c "$(cat "$here/answers/$key.err")" /dev/zero >&2; fi
cat "$here/answers/$key.out"
exit "$(cat "$here/answers/$key.code")"
)sh";

} // namespace

FakeOnePassword::FakeOnePassword()
    : m_savedPath(qgetenv("PATH"))
{
    QDir(m_dir.path()).mkpath(u"bin/answers"_s);
    QFile script(m_dir.filePath(u"bin/op"_s));
    script.open(QIODevice::WriteOnly);
    script.write(kScript);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The old PATH stays behind the new directory because the script itself needs tools such as
    // sha1sum, cut and cat.
    qputenv("PATH", QFile::encodeName(m_dir.filePath(u"bin"_s)) + ':' + m_savedPath);
}

FakeOnePassword::~FakeOnePassword()
{
    qputenv("PATH", m_savedPath);
}

void FakeOnePassword::write(const QString &key, const Answer &answer)
{
    // Gives 40 lower-case hex digits, the same as the script's sha1sum output cut to 40
    // characters; neither side hashes a trailing newline.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString base = m_dir.filePath(u"bin/answers/"_s + QString::fromLatin1(hash));
    const auto put = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    };
    // Written even for an empty output, since the script takes this file as the sign that an
    // answer exists.
    put(base + u".out"_s, answer.output);
    put(base + u".code"_s, QByteArray::number(answer.exitCode));
    // The file holds a count, not the text: for 5000 the script sends 5000 zero bytes to stderr.
    if (answer.stderrBytes > 0)
        put(base + u".err"_s, QByteArray::number(answer.stderrBytes));
}

void FakeOnePassword::setRead(const QString &reference, const Answer &answer)
{
    write(u"read "_s + reference, answer);
}

void FakeOnePassword::setItemList(const QByteArray &json)
{
    write(u"item list --format json"_s, {json});
}

void FakeOnePassword::setItem(const QString &id, const QByteArray &json)
{
    write(u"item get "_s + id + u" --format json --reveal"_s, {json});
}

QStringList FakeOnePassword::invocations() const
{
    QFile log(m_dir.filePath(u"bin/log"_s));
    // The script creates the log on its first run, so no file means no runs yet.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n');
    lines.removeAll(QString());
    return lines;
}

void FakeOnePassword::removeTool()
{
    QDir(m_dir.path()).mkpath(u"empty"_s);
    qputenv("PATH", QFile::encodeName(m_dir.filePath(u"empty"_s)));
}
