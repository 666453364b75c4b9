#include "PanelHeader.h"

#include "CapsuleLabel.h"
#include "HeaderIconButton.h"
#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelMotion.h"
#include "PanelProgressBar.h"
#include "PanelTheme.h"
#include "PlayPauseButton.h"
#include "TabularLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QColor timerColor(PanelHeaderModel::TimerColor color)
{
    switch (color) {
    case PanelHeaderModel::TimerColor::primary:
        return PanelTheme::primary();
    case PanelHeaderModel::TimerColor::orange:
        return PanelTheme::orange();
    case PanelHeaderModel::TimerColor::pink:
        return PanelTheme::pink();
    }
    // Reached only by a value outside the enumerators; it gives the function a result on that path
    // too.
    return PanelTheme::primary();
}

LineLimitedLabel *plainLabel(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new LineLimitedLabel(parent);
    label->setTextFont(font);
    label->setTextColor(color);
    return label;
}

} // namespace

PanelHeader::PanelHeader(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Countdown row
    auto *countdown = new QHBoxLayout;
    countdown->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(6);
    m_phaseMark = plainLabel(PanelFonts::withEmoji(PanelFonts::system(14)), PanelTheme::primary(), this);
    m_phaseMark->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_phaseMark->setFixedWidth(20);
    m_remaining = new TabularLabel(this);
    m_remaining->setTextFont(PanelFonts::rounded(24, QFont::DemiBold));
    timeRow->addWidget(m_phaseMark, 0, Qt::AlignVCenter);
    timeRow->addWidget(m_remaining, 0, Qt::AlignVCenter);
    timeRow->addStretch(1);
    m_subtitle = plainLabel(PanelFonts::caption2(), PanelTheme::secondary(), this);
    texts->addLayout(timeRow);
    texts->addWidget(m_subtitle);
    countdown->addLayout(texts, 1);

    m_skip = new HeaderIconButton(u"forward.end.fill"_s, PanelTheme::orange(), u"休憩をスキップして作業へ"_s,
                                  this);
    m_reset = new HeaderIconButton(u"arrow.counterclockwise"_s, PanelTheme::secondary(),
                                   u"タイマーをリセット（作業へ）"_s, this);
    m_play = new PlayPauseButton(this);
    countdown->addWidget(m_skip, 0, Qt::AlignVCenter);
    countdown->addWidget(m_reset, 0, Qt::AlignVCenter);
    countdown->addWidget(m_play, 0, Qt::AlignVCenter);
    column->addLayout(countdown);

    // The countdown's own buttons are not animated.
    connect(m_skip, &QAbstractButton::clicked, this, [this] { run(m_actions.skipBreakToWork); });
    connect(m_reset, &QAbstractButton::clicked, this, [this] { run(m_actions.resetPomodoro); });
    connect(m_play, &QAbstractButton::clicked, this,
            [this] { run(m_values.countdown.isRunning ? m_actions.pauseTimer : m_actions.startPomodoro); });

    m_progress = new PanelProgressBar(this);
    column->addWidget(m_progress);

    // Icon strip
    auto *strip = new QHBoxLayout;
    strip->setSpacing(2);
    for (int i = 0; i < 9; ++i) {
        auto *button = new HeaderIconButton(this);
        m_strip.append(button);
        strip->addWidget(button, 0, Qt::AlignVCenter);
        if (i == 5)
            strip->addStretch(1);
    }
    m_todayBadge = new CapsuleLabel(this);
    m_todayBadge->setTextFont(PanelFonts::caption2(QFont::DemiBold));
    m_todayBadge->setTextColor(PanelTheme::secondary());
    m_todayBadge->setFill(PanelTheme::withOpacity(PanelTheme::primary(), 0.06));
    m_todayBadge->setPadding(QMargins(7, 3, 7, 3));
    m_todayBadge->setHelp(u"今日完了したタスク数"_s);
    strip->addWidget(m_todayBadge, 0, Qt::AlignVCenter);
    column->addLayout(strip);

    const QList<std::function<void()> Actions::*> stripActions = {
        &Actions::toggleFocusGuard,    &Actions::toggleHardPin, &Actions::toggleTodoList,
        &Actions::toggleQuadrantBoard, &Actions::undo,          &Actions::redo,
        &Actions::sortTasks,           &Actions::openAIChat,    &Actions::openSettings};
    for (qsizetype i = 0; i < m_strip.size(); ++i) {
        const auto member = stripActions.at(i);
        connect(m_strip.at(i), &QAbstractButton::clicked, this, [this, member] { run(m_actions.*member); });
    }
}

void PanelHeader::setActions(Actions actions)
{
    m_actions = std::move(actions);
}

// Calling an empty std::function throws std::bad_function_call, so an action that was not set is
// skipped and its button does nothing.
void PanelHeader::run(const std::function<void()> &action) const
{
    if (action)
        action();
}

void PanelHeader::setValues(const Values &values)
{
    // Has to be compared before m_values is overwritten. A refresh that only changes a toggle or
    // the badge leaves this false, so the bar's glide is not started again in the middle of a
    // second. Urgency and the work and break minutes are left out because the progress fraction
    // does not depend on them.
    const bool countdownChanged =
        !m_hasValues || values.countdown.phase != m_values.countdown.phase ||
        values.countdown.isRunning != m_values.countdown.isRunning ||
        values.countdown.remainingSeconds != m_values.countdown.remainingSeconds ||
        values.countdown.phaseDurationSeconds != m_values.countdown.phaseDurationSeconds;
    m_values = values;
    m_hasValues = true;
    m_model = PanelHeaderModel::make(values.countdown);

    m_phaseMark->setText(m_model.phaseMark);
    m_remaining->setText(values.remainingText);
    m_remaining->setTextColor(timerColor(m_model.timerColor));
    m_subtitle->setText(m_model.subtitle);
    m_skip->setVisible(m_model.showsSkip);
    m_reset->setVisible(m_model.showsReset);
    m_play->setSymbol(m_model.playSymbol);
    m_play->setOrange(m_model.isPlayOrange);
    m_play->setHelp(m_model.playHelp);

    m_progress->setVisible(m_model.showsProgress);
    m_progress->setTint(m_model.isPlayOrange ? PanelTheme::orange() : PanelTheme::accent());
    if (countdownChanged) {
        // A running countdown glides through each second; any other change jumps.
        m_progress->setFraction(m_model.progress, values.countdown.isRunning ? PanelMotion::linear(1.0)
                                                                             : PanelMotion::immediate());
    }

    // The entries carry no id and are matched to the buttons by index; the double bound stops at
    // the shorter of the two lists.
    const QList<PanelHeaderModel::StripButton> buttons = PanelHeaderModel::iconStrip(values.toggles);
    for (qsizetype i = 0; i < buttons.size() && i < m_strip.size(); ++i) {
        HeaderIconButton *button = m_strip.at(i);
        button->setSymbol(buttons.at(i).systemName);
        button->setTint(buttons.at(i).tint);
        button->setHelp(buttons.at(i).help);
        button->setEnabled(!buttons.at(i).isDisabled);
    }

    // With a count of 0 the badge is hidden, though its text is still set.
    m_todayBadge->setVisible(values.completedTodayCount >= 1);
    m_todayBadge->setText(PanelHeaderModel::todayBadgeText(values.completedTodayCount));
}
