#pragma once

#include <QString>

// Menu texts as com.canonical.dbusmenu labels. Qt marks a mnemonic with "&" and writes a literal one as
// "&&"; dbusmenu marks it with "_" and writes a literal one as "__". The status menu has no mnemonics, so a
// marked letter is shown plain, and every "_" and "&" of a task title reads as typed.
namespace DBusMenuLabel {

QString fromActionText(const QString &text);

} // namespace DBusMenuLabel
