#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QLabel;
class QWidget;

// Fonts and colours of the settings and AI chat windows, taken from the panel's theme so that every window
// of the application reads alike.
namespace WindowStyle {

// Sizes are the panel's design sizes, where 13 is body text, 15 a title and 12 a callout.
QFont sizedFont(qreal designSize, QFont::Weight weight = QFont::Normal);
QFont captionFont();
// The smaller caption used for identifiers and the model name.
QFont smallCaptionFont();

QColor primaryText();
QColor secondaryText();
QColor tertiaryText();

// Gives the label the given colour for its text in every colour group.
void setTextColour(QWidget *label, const QColor &colour);

// A word-wrapped caption in the caption font and the secondary colour, always plain text.
QLabel *makeCaption(const QString &text, QWidget *parent);

// A system symbol by name, tinted, for buttons, tabs and rows.
QIcon symbol(const QString &systemName, const QColor &colour);

} // namespace WindowStyle
