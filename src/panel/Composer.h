#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class LineLimitedLabel;
class PanelLineEdit;
class RoundedCard;
class SymbolButton;
class SymbolLabel;
class TextButton;

// The task input: Return adds the draft as a new TODO, Ctrl+Return (the pin button's shortcut) adds it and
// pins it as NOW. While the store composes a subtask, a banner names the parent and offers "キャンセル".
// The draft is the field's text; it survives mode changes and hiding, and only an add clears it.
class Composer : public QWidget
{
    Q_OBJECT

public:
    struct Values
    {
        // The store's subtask parent id is set.
        bool isSubtaskMode = false;
        // The parent's title, when a task with that id exists; the banner shows only then.
        std::optional<QString> parentTitle;
    };

    struct Actions
    {
        std::function<void(bool makeActive)> addDraft;
        std::function<void()> cancelSubtask;
        std::function<void()> undo;
        std::function<void()> redo;
    };

    explicit Composer(QWidget *parent = nullptr);

    void setActions(Actions actions);
    void setValues(const Values &values);

    QString draft() const;
    void setDraft(const QString &draft);
    void focusInput();
    bool isInputFocused() const;

    PanelLineEdit *field() const { return m_field; }
    SymbolLabel *modeIcon() const { return m_icon; }
    SymbolButton *pinButton() const { return m_pin; }
    QWidget *banner() const { return m_banner; }
    LineLimitedLabel *bannerTitle() const { return m_bannerTitle; }
    TextButton *cancelButton() const { return m_cancel; }
    RoundedCard *inputRow() const { return m_row; }

private:
    void updateLook();
    void submit(bool makeActive);

    Actions m_actions;
    Values m_values;
    QWidget *m_banner = nullptr;
    LineLimitedLabel *m_bannerTitle = nullptr;
    TextButton *m_cancel = nullptr;
    RoundedCard *m_row = nullptr;
    SymbolLabel *m_icon = nullptr;
    PanelLineEdit *m_field = nullptr;
    SymbolButton *m_pin = nullptr;
};
