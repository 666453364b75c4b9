#pragma once

#include <QPushButton>

// The windows' push button with a symbol before its text, the symbol in the primary text colour so that it
// reads like the text beside it.
class SymbolPushButton : public QPushButton
{
    Q_OBJECT

public:
    SymbolPushButton(const QString &systemName, const QString &text, QWidget *parent = nullptr);
};
