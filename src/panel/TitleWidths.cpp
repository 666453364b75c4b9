/*
 * Sums cached per-character advances into a width, and shapes the whole title as soon as one
 * character falls outside the ranges that simply add up, so such a title comes back exact. The
 * cache is valid because one font serves the object's whole life.
 */
#include "TitleWidths.h"

#include <cmath>

namespace {

// Characters whose advances simply add up: no combining, no joining, no reordering, no surrogates.
bool addsUp(char16_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x180) || (c >= 0x2010 && c < 0x2028) ||
           (c >= 0x3000 && c < 0x3100) || (c >= 0x3400 && c < 0x4DC0) || (c >= 0x4E00 && c < 0xA000) ||
           (c >= 0xFF01 && c < 0xFFA0);
}

} // namespace

TitleWidths::TitleWidths(const QFont &font)
    : m_metrics(font)
{}

TitleWidths::Width TitleWidths::estimate(const QString &title)
{
    qreal sum = 0.0;
    for (const QChar character : title) {
        const char16_t c = character.unicode();
        if (!addsUp(c))
            return {exact(title), true};
        auto known = m_advances.constFind(c);
        if (known == m_advances.cend())
            known = m_advances.insert(c, m_metrics.horizontalAdvance(character));
        sum += *known;
    }
    return {sum, false};
}

qreal TitleWidths::exact(const QString &title) const
{
    return m_metrics.horizontalAdvance(title);
}

bool TitleWidths::isUncertain(const Width &width, int limit)
{
    // The tolerance grows with the title: an estimate of 200 allows 2 + 8 = 10, so a limit of 209
    // is uncertain and one of 211 is not.
    return !width.isExact && std::abs(width.value - limit) <= 2.0 + 0.04 * width.value;
}
