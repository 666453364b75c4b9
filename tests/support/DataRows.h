#pragma once

#include <QString>
#include <QTest>
#include <cstddef>

namespace DataRows {

template<std::size_t N>
QString column(const char (&text)[N])
{
    return QString::fromUtf8(text, N - 1);
}
inline QString column(const char *text)
{
    return QString::fromUtf8(text);
}
template<typename T>
const T &column(const T &value)
{
    return value;
}

} // namespace DataRows

// One row of a QTest data table in one call, so that a table stays one line per row. Plain string literals
// become QString columns; every other value is passed as it is.
template<typename... Columns>
void addDataRow(const char *name, const Columns &...columns)
{
    (QTest::newRow(name) << ... << DataRows::column(columns));
}
