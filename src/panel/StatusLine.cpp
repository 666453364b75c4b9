/*
 * Shows one line of caption text with an undo button beside it, and hides itself when there is
 * nothing to tell. setValues() picks one of three states; a click runs the stored callback and
 * leaves the line as it is until the next setValues().
 */
#include "StatusLine.h"

#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelTheme.h"
#include "TextButton.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

StatusLine::StatusLine(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(8);
    m_text = new LineLimitedLabel(this);
    m_text->setMaximumLines(1);
    m_text->setTextFont(PanelFonts::caption2());
    m_undo = new TextButton(u"元に戻す"_s, this);
    m_undo->setTextFont(PanelFonts::caption2(QFont::DemiBold));
    m_undo->setTextColor(PanelTheme::accent());
    row->addWidget(m_text, 1);
    row->addWidget(m_undo);
    connect(m_undo, &QAbstractButton::clicked, this, [this] {
        // Without a callback a click does nothing.
        if (m_undoAction)
            m_undoAction();
    });
    setVisible(false);
}

void StatusLine::setUndoAction(std::function<void()> undo)
{
    m_undoAction = std::move(undo);
}

void StatusLine::setValues(const QString &sortStatus, bool hasPendingUndo)
{
    // A pending undo keeps the line up even with an empty message, which then gets a fixed text.
    if (hasPendingUndo) {
        m_text->setText(sortStatus.isEmpty() ? u"削除しました"_s : sortStatus);
        m_text->setTextColor(PanelTheme::secondary());
        m_undo->setVisible(true);
        setVisible(true);
    } else if (!sortStatus.isEmpty()) {
        m_text->setText(sortStatus);
        m_text->setTextColor(PanelTheme::tertiary());
        m_undo->setVisible(false);
        setVisible(true);
    } else {
        m_text->setText(QString());
        m_undo->setVisible(false);
        setVisible(false);
    }
}

QString StatusLine::shownText() const
{
    // isHidden() is the line's own state, so the answer holds while the window is not shown.
    return isHidden() ? QString() : m_text->text();
}
