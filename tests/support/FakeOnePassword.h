#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A scripted `op` put first on PATH for the lifetime of the object. Each run appends its arguments (joined by
// spaces) to a log; the answer for "read REF", "item list" and "item get ID" is whatever was set for it, and
// a run with nothing set exits with status 1.
class FakeOnePassword
{
public:
    FakeOnePassword();
    ~FakeOnePassword();

    FakeOnePassword(const FakeOnePassword &) = delete;
    FakeOnePassword &operator=(const FakeOnePassword &) = delete;

    struct Answer
    {
        QByteArray output;
        int exitCode = 0;
        qsizetype stderrBytes = 0; // written to stderr before the output
    };

    void setRead(const QString &reference, const Answer &answer);
    void setItemList(const QByteArray &json);
    void setItem(const QString &id, const QByteArray &json);

    // One entry per run of the tool, in order.
    QStringList invocations() const;

    // Leaves only an empty directory on PATH, so /usr/bin/env finds no `op` at all.
    void removeTool();

private:
    void write(const QString &key, const Answer &answer);

    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};
