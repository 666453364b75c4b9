/*
 * Lays out the task input with its subtask banner and pin button, and turns key presses and clicks
 * into calls on the owner's actions. Return and the pin button meet in submit(), differing only in
 * the flag they pass. The mode arrives through setValues(), while text and focus live in the
 * field, and updateLook() combines the three into icon, border and pin button. The composer does
 * not switch modes or clear the draft by itself.
 */
#include "Composer.h"

#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelLineEdit.h"
#include "PanelTheme.h"
#include "RoundedCard.h"
#include "SymbolButton.h"
#include "SymbolLabel.h"
#include "TextButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Composer::Composer(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_banner = new QWidget(this);
    auto *banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(0, 0, 0, 0);
    banner->setSpacing(6);
    auto *arrow = new SymbolLabel(m_banner);
    arrow->setSymbol(u"arrow.turn.down.right"_s);
    arrow->setSymbolSize(10);
    arrow->setTint(PanelTheme::accent());
    arrow->setBoxSize(QSize(12, 12));
    m_bannerTitle = new LineLimitedLabel(m_banner);
    m_bannerTitle->setMaximumLines(1);
    m_bannerTitle->setTextFont(PanelFonts::caption2(QFont::DemiBold));
    m_bannerTitle->setTextColor(PanelTheme::accent());
    m_cancel = new TextButton(u"キャンセル"_s, m_banner);
    m_cancel->setTextFont(PanelFonts::caption2());
    m_cancel->setTextColor(PanelTheme::secondary());
    banner->addWidget(arrow, 0, Qt::AlignVCenter);
    banner->addWidget(m_bannerTitle, 1);
    banner->addSpacing(4);
    banner->addWidget(m_cancel, 0, Qt::AlignVCenter);
    column->addWidget(m_banner);

    m_row = new RoundedCard(this);
    m_row->setCornerRadius(10);
    m_row->setFill(PanelTheme::withOpacity(PanelTheme::quaternaryFill(), 0.5));
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    m_icon = new SymbolLabel(m_row);
    m_icon->setSymbolSize(14);
    m_icon->setBoxSize(QSize(17, 17));
    m_field = new PanelLineEdit(m_row);
    m_field->setFont(PanelFonts::system(13));
    // Starts from the field's own palette so that the roles not set here keep their colours.
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Text, PanelTheme::primary());
    palette.setColor(QPalette::PlaceholderText, PanelTheme::tertiary());
    m_field->setPalette(palette);
    m_pin = new SymbolButton(m_row);
    m_pin->setSymbol(u"pin.circle.fill"_s);
    m_pin->setSymbolSize(16);
    m_pin->setTint(PanelTheme::accent());
    m_pin->setBoxSize(QSize(20, 20));
    m_pin->setHelp(u"追加してNOWにピン留め（Ctrl+Enter）"_s);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_field, 1);
    row->addWidget(m_pin, 0, Qt::AlignVCenter);
    column->addWidget(m_row);

    connect(m_field, &PanelLineEdit::submitted, this, [this] { submit(false); });
    // Ctrl+Return works only through the pin button, so only while it is shown.
    connect(m_field, &PanelLineEdit::controlSubmitted, this, [this] {
        // isHidden() reads the flag that updateLook() sets through setVisible(), whether or not
        // the window is on screen. Ctrl+Return therefore does nothing with an empty field or in
        // subtask mode.
        if (!m_pin->isHidden())
            m_pin->click();
    });
    connect(m_pin, &QAbstractButton::clicked, this, [this] { submit(true); });
    // Text and focus both decide the look, so either change recomputes all of it; setDraft() needs
    // no refresh of its own, as changing the text emits this signal.
    connect(m_field, &QLineEdit::textChanged, this, &Composer::updateLook);
    connect(m_field, &PanelLineEdit::focusChanged, this, &Composer::updateLook);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_actions.cancelSubtask)
            m_actions.cancelSubtask();
    });
    setValues({});
}

void Composer::setActions(Actions actions)
{
    m_actions = std::move(actions);
    // The field receives its own pair of handlers, so new undo or redo actions must come through
    // here to reach it.
    m_field->setUndoHandlers(m_actions.undo, m_actions.redo);
}

void Composer::setValues(const Values &values)
{
    m_values = values;
    // Subtask mode without a known parent title shows no banner, yet the placeholder and icon
    // still follow the mode. The label may then keep an older title, unseen inside the hidden
    // banner.
    m_banner->setVisible(values.isSubtaskMode && values.parentTitle.has_value());
    if (values.parentTitle)
        m_bannerTitle->setText(u"サブタスク → " + *values.parentTitle);
    m_field->setPlaceholderText(values.isSubtaskMode ? u"サブタスクを入力（Enter）"_s
                                                     : u"TODOを追加（Enter）"_s);
    updateLook();
}

QString Composer::draft() const
{
    return m_field->text();
}

void Composer::setDraft(const QString &draft)
{
    m_field->setText(draft);
}

void Composer::focusInput()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

bool Composer::isInputFocused() const
{
    return m_field->hasFocus();
}

// Passes on just the flag: the text stays in the field, and an empty draft is not filtered out
// here. Without an addDraft action nothing happens.
void Composer::submit(bool makeActive)
{
    if (m_actions.addDraft)
        m_actions.addDraft(makeActive);
}

// Derives the look afresh from the mode, the focus and the text, so it can be called at any time
// and in any order.
void Composer::updateLook()
{
    const bool focused = m_field->hasFocus();
    m_icon->setSymbol(m_values.isSubtaskMode ? u"list.bullet.indent"_s : u"plus.circle.fill"_s);
    m_icon->setTint(focused ? PanelTheme::accent() : PanelTheme::secondary());
    m_row->setStroke(focused ? PanelTheme::withOpacity(PanelTheme::accent(), 0.45)
                             : PanelTheme::withOpacity(PanelTheme::primary(), 0.06));
    // Spaces count as text here, so a draft of one blank already shows the pin button. Subtask
    // mode hides it whatever the text.
    m_pin->setVisible(!m_field->text().isEmpty() && !m_values.isSubtaskMode);
}
