#pragma once

#include <QTextEdit>

// The chat's message field: plain text that grows from one to four lines. Return submits and
// Shift+Return starts a new line; text being composed in an input method is never submitted.
class ChatComposerEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit ChatComposerEdit(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int heightForLines(int lines) const;
    void fitToContents();
};
