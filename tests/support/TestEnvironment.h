#pragma once

#include <QString>
#include <QTemporaryDir>

// Points every XDG directory and HOME of the test process at a fresh temporary directory, so a test never
// reads or writes the user's own files. Create one before anything touches QStandardPaths.
class TestEnvironment
{
public:
    TestEnvironment();

    QString root() const { return m_root.path(); }
    QString configHome() const;
    QString dataHome() const;

private:
    QTemporaryDir m_root;
};
