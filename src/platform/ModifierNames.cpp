#include "ModifierNames.h"

QStringList ModifierNames::held(Qt::KeyboardModifiers modifiers) const
{
    QStringList parts;
    if (modifiers.testFlag(Qt::ControlModifier))
        parts.append(control);
    if (modifiers.testFlag(Qt::AltModifier))
        parts.append(alt);
    if (modifiers.testFlag(Qt::ShiftModifier))
        parts.append(shift);
    if (modifiers.testFlag(Qt::MetaModifier))
        parts.append(meta);
    return parts;
}
