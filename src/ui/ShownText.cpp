#include "ShownText.h"

#include <QTextBoundaryFinder>

namespace ShownText {

QString forLines(const QString &text, int lines, bool *wasCut)
{
    const qsizetype limit = std::max(lines, 1) * maximumCharactersPerLine;
    if (wasCut)
        *wasCut = text.size() > limit;
    if (text.size() <= limit)
        return text;
    // The boundary is looked for in a short window only: a finder over the whole text would classify every
    // character of it. A cluster longer than the window's margin is cut inside, as its own text would be.
    constexpr qsizetype margin = 64;
    const QString window = text.left(limit + margin);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(limit);
    qsizetype cut = limit;
    if (!finder.isAtBoundary()) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous > 0)
            cut = previous;
    }
    if (cut == limit && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

} // namespace ShownText
