#pragma once

#include <QByteArray>
#include <QString>

// Files a test lays out as a user or another program would have left them.
namespace TestFiles {

// Writes `contents` to `path` whole, making its folder first; a file that cannot be written fails the test.
void writeFile(const QString &path, const QByteArray &contents);

} // namespace TestFiles
