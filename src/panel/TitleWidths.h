#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

// How wide task titles are on one line in one font, for the rows the list places without making them.
// Shaping a title costs tens of microseconds, which thousands of titles at every start cannot afford; a title
// of common characters (Latin, kana, kanji, full-width forms) is instead estimated from the advances of its
// characters, kept from title to title. Kerning and rounding put an estimate a few pixels off at most, so
// where that could decide a line break the caller asks for the exact width.
class TitleWidths
{
public:
    explicit TitleWidths(const QFont &font);

    struct Width
    {
        qreal value = 0.0;
        bool isExact = false;
    };

    Width estimate(const QString &title);
    qreal exact(const QString &title) const;
    // Whether `width` is too close to `limit` to tell, without shaping, on which side of it the title is.
    static bool isUncertain(const Width &width, int limit);

private:
    QFontMetricsF m_metrics;
    QHash<char16_t, qreal> m_advances;
};
