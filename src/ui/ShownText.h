#pragma once

#include <QString>

// Outside text (a task title, an inbox file) can be megabytes long, and shaping it all to measure a label
// of two lines costs seconds and gigabytes. A label works on the part of the text it can show at most; the
// text itself is kept whole wherever it is stored.
namespace ShownText {

// More characters than the widest line of the panel and its windows holds, even of the narrowest glyphs.
constexpr qsizetype maximumCharactersPerLine = 512;

// The beginning of `text` that `lines` lines can show (`text` itself when it is no longer), cut between two
// user-perceived characters. `wasCut` tells whether something was left out.
QString forLines(const QString &text, int lines, bool *wasCut = nullptr);

} // namespace ShownText
