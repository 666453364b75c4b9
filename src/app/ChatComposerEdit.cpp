/*
 * Keeps the field's height in step with its text and sorts Return presses into line breaks,
 * submissions and ordinary keys. Each size change of the document layout, whether from typing or
 * from rewrapping at a new width, runs fitToContents(), which fixes the widget's height for the
 * surrounding layout to follow.
 */
#include "ChatComposerEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
using namespace Qt::StringLiterals;

namespace {

constexpr int kMaximumLines = 4;

} // namespace

ChatComposerEdit::ChatComposerEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(3);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ChatComposerEdit::fitToContents);
    fitToContents();
}

// With a line spacing of 16, a document margin of 3, a frame width of 1 and no contents margins,
// one line gives 16 + 6 + 2 = 24 and four give 72.
int ChatComposerEdit::heightForLines(int lines) const
{
    const int frame = 2 * frameWidth() + contentsMargins().top() + contentsMargins().bottom();
    return lines * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + frame;
}

QSize ChatComposerEdit::sizeHint() const
{
    return {200, height()};
}

QSize ChatComposerEdit::minimumSizeHint() const
{
    return {60, heightForLines(1)};
}

void ChatComposerEdit::fitToContents()
{
    const int frame = 2 * frameWidth() + contentsMargins().top() + contentsMargins().bottom();
    // The document's size already includes its own margin, so only the frame is added. Text
    // wanting 88 against a limit of 72 stays at 72 and gets the scroll bar.
    const int wanted = int(document()->size().height()) + frame;
    const int fitted = qBound(heightForLines(1), wanted, heightForLines(kMaximumLines));
    setVerticalScrollBarPolicy(wanted > heightForLines(kMaximumLines) ? Qt::ScrollBarAsNeeded
                                                                      : Qt::ScrollBarAlwaysOff);
    if (fitted != height()) {
        setFixedHeight(fitted);
        updateGeometry();
    }
}

void ChatComposerEdit::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Tested before the submit case, so Shift wins even when Control is held too.
    if (isReturn && (event->modifiers() & Qt::ShiftModifier)) {
        // A real paragraph break, so the text reads back with an ordinary line feed.
        textCursor().insertText(u"\n"_s);
        ensureCursorVisible();
        return;
    }
    if (isReturn && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        Q_EMIT submitted();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
