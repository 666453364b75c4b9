/*
 * Keeps a text field as tall as its wrapped text, up to a line limit. Edits, resizes and a new
 * limit all lead to updateHeight(), which counts the wrapped lines at the current viewport width,
 * caps the count and fixes the height. Key events pass two stages: event() claims undo and redo
 * keys before shortcuts get them, and keyPressEvent() then runs the stored handlers, passes on
 * Escape and decides what Return does. The composing flag set by inputMethodEvent() leaves Return
 * to the base class while an input method has preedit text.
 */
#include "GrowingTextField.h"

#include "TextFieldKeys.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

GrowingTextField::GrowingTextField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    setBackgroundVisible(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, &GrowingTextField::updateHeight);
    updateHeight();
}

void GrowingTextField::setMaximumVisibleLines(int lines)
{
    m_maxLines = lines;
    updateHeight();
}

void GrowingTextField::setUndoHandlers(std::function<void()> undo, std::function<void()> redo)
{
    m_undo = std::move(undo);
    m_redo = std::move(redo);
}

void GrowingTextField::setTextIfChanged(const QString &text)
{
    if (toPlainText() == text)
        return;
    // Silences the field's own signals such as textChanged, so a text set by the owner is not
    // reported back as an edit; the document is a separate object and still signals.
    const QSignalBlocker blocker(this);
    setPlainText(text);
    moveCursor(QTextCursor::End);
    updateHeight();
}

int GrowingTextField::visualLineCount() const
{
    // Laid out here rather than read from the document, whose layout runs late for a field not yet shown.
    const qreal width = viewport()->width() - 2 * document()->documentMargin();
    if (width <= 0)
        return 1;
    QTextOption option;
    option.setWrapMode(wordWrapMode());
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), font());
        layout.setTextOption(option);
        layout.beginLayout();
        int blockLines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++blockLines;
        }
        layout.endLayout();
        // A block counts as at least one line: blocks wrapping to 2 and 1 lines give 3, which a
        // limit of 2 caps for the height.
        lines += std::max(blockLines, 1);
    }
    return std::max(lines, 1);
}

int GrowingTextField::heightForLines(int lines) const
{
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    // Two lines at a spacing of 16.4 round up to 33, plus margins and 2.
    return static_cast<int>(std::ceil(lines * metrics.lineSpacing())) + margins.top() + margins.bottom() + 2;
}

QSize GrowingTextField::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), heightForLines(std::min(visualLineCount(), m_maxLines))};
}

QSize GrowingTextField::minimumSizeHint() const
{
    return {0, heightForLines(1)};
}

void GrowingTextField::updateHeight()
{
    const int height = heightForLines(std::min(visualLineCount(), m_maxLines));
    // setFixedHeight() causes a resize, which calls back here; the check ends that loop once the
    // height matches.
    if (height != this->height())
        setFixedHeight(height);
    ensureCursorVisible();
}

bool GrowingTextField::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (TextFieldKeys::historyKey(key) != TextFieldKeys::History::none) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // triggering a shortcut bound to it.
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void GrowingTextField::keyPressEvent(QKeyEvent *event)
{
    if (TextFieldKeys::dispatchHistoryKey(event, m_undo, m_redo))
        return;
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_composing) {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (modifiers & (Qt::ShiftModifier | Qt::AltModifier))
            insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void GrowingTextField::inputMethodEvent(QInputMethodEvent *event)
{
    m_composing = !event->preeditString().isEmpty();
    QPlainTextEdit::inputMethodEvent(event);
}

void GrowingTextField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    updateHeight();
}
