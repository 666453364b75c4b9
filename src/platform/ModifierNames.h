#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

// What one way of writing a key combination calls each modifier. Every such writing puts them in the same
// order, Ctrl, Alt, Shift, then the logo key, so a trigger shown to the user, grabbed or sent to a desktop
// reads alike.
struct ModifierNames
{
    QString control;
    QString alt;
    QString shift;
    QString meta;

    // The names of the held modifiers, in that order.
    QStringList held(Qt::KeyboardModifiers modifiers) const;
};
