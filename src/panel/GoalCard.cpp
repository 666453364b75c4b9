/*
 * Builds a card with a caption over a text field that shows at most two lines, and links that
 * field to its owner. Typed text goes out through one callback, while setGoal() brings the owner's
 * text in. The undo and redo callbacks are handed straight to the field.
 */
#include "GoalCard.h"

#include "GrowingTextField.h"
#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelTheme.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GoalCard::GoalCard(QWidget *parent)
    : RoundedCard(parent)
{
    setCornerRadius(10);
    setFill(PanelTheme::withOpacity(PanelTheme::primary(), 0.05));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(3);
    auto *label = new LineLimitedLabel(this);
    label->setText(u"GOAL"_s);
    label->setTextFont(PanelFonts::tracked(PanelFonts::system(9, QFont::ExtraBold), 0.8));
    label->setTextColor(PanelTheme::secondary());
    column->addWidget(label);

    m_field = new GrowingTextField(this);
    m_field->setFont(PanelFonts::system(12, QFont::Medium));
    m_field->setPlaceholderText(u"中期目標（AI並べ替えの基準になります）"_s);
    m_field->setMaximumVisibleLines(2);
    // Works on a copy of the field's palette, so the roles not set here keep their colours.
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Text, PanelTheme::primary());
    fieldPalette.setColor(QPalette::PlaceholderText, PanelTheme::tertiary());
    m_field->setPalette(fieldPalette);
    column->addWidget(m_field);

    // Looks up m_edited at each change, so a callback installed or replaced later takes effect;
    // until one is set, changes are not reported.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        if (m_edited)
            m_edited(m_field->toPlainText());
    });
}

void GoalCard::setGoalEdited(std::function<void(const QString &)> edited)
{
    m_edited = std::move(edited);
}

void GoalCard::setUndoHandlers(std::function<void()> undo, std::function<void()> redo)
{
    m_field->setUndoHandlers(std::move(undo), std::move(redo));
}

void GoalCard::setGoal(const QString &goal)
{
    m_field->setTextIfChanged(goal);
}
