/*
 * Passes font, colour and icon requests on to the panel's theme, font and symbol helpers, and
 * builds captions from them. It holds no state, so a change in those helpers reaches its callers
 * at their next call.
 */
#include "WindowStyle.h"

#include "PanelFonts.h"
#include "PanelTheme.h"
#include "SymbolIcons.h"

#include <QLabel>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace WindowStyle {

QFont sizedFont(qreal designSize, QFont::Weight weight)
{
    return PanelFonts::system(designSize, weight);
}

QFont captionFont()
{
    return PanelFonts::system(11);
}

QFont smallCaptionFont()
{
    return PanelFonts::system(10);
}

QColor primaryText()
{
    return PanelTheme::primary();
}

QColor secondaryText()
{
    return PanelTheme::secondary();
}

QColor tertiaryText()
{
    return PanelTheme::tertiary();
}

void setTextColour(QWidget *label, const QColor &colour)
{
    QPalette palette = label->palette();
    // Widgets differ in which of these two roles they draw text with, so both are set; the other
    // roles keep their values.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
}

QLabel *makeCaption(const QString &text, QWidget *parent)
{
    auto *caption = new QLabel(text, parent);
    // Set explicitly because QLabel's default guesses the format and would render text that looks
    // like markup.
    caption->setTextFormat(Qt::PlainText);
    caption->setWordWrap(true);
    caption->setFont(captionFont());
    setTextColour(caption, secondaryText());
    return caption;
}

QIcon symbol(const QString &systemName, const QColor &colour)
{
    return SymbolIcons::icon(systemName, colour, 13);
}

} // namespace WindowStyle
