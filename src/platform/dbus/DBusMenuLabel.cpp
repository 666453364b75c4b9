#include "DBusMenuLabel.h"

using namespace Qt::StringLiterals;

namespace DBusMenuLabel {

QString fromActionText(const QString &text)
{
    QString label;
    label.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'&') {
            // "&&" is one "&"; a lone "&" before a letter only marks it; a trailing one is kept.
            if (i + 1 < text.size()) {
                if (text.at(i + 1) == u'&')
                    ++i;
                else
                    continue;
            }
            label.append(u'&');
        } else if (c == u'_') {
            label.append(u"__"_s);
        } else {
            label.append(c);
        }
    }
    return label;
}

} // namespace DBusMenuLabel
