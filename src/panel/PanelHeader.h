#pragma once

#include "PanelHeaderModel.h"

#include <QList>
#include <QWidget>
#include <functional>

class CapsuleLabel;
class HeaderIconButton;
class PanelProgressBar;
class PlayPauseButton;
class LineLimitedLabel;
class TabularLabel;

// The panel's header: the countdown row, the progress bar of a started phase and the icon strip with the
// completed-today badge. It gets plain values and one callback per action; it never reads the store.
class PanelHeader : public QWidget
{
    Q_OBJECT

public:
    struct Values
    {
        PanelHeaderModel::Countdown countdown;
        QString remainingText;
        PanelHeaderModel::Toggles toggles;
        int completedTodayCount = 0;
    };

    struct Actions
    {
        std::function<void()> startPomodoro;
        std::function<void()> pauseTimer;
        std::function<void()> skipBreakToWork;
        std::function<void()> resetPomodoro;
        std::function<void()> toggleFocusGuard;
        std::function<void()> toggleHardPin;
        std::function<void()> toggleTodoList;
        std::function<void()> toggleQuadrantBoard;
        std::function<void()> undo;
        std::function<void()> redo;
        std::function<void()> sortTasks;
        std::function<void()> openAIChat;
        std::function<void()> openSettings;
    };

    explicit PanelHeader(QWidget *parent = nullptr);

    void setActions(Actions actions);
    void setValues(const Values &values);

    // For tests and the renders.
    const PanelHeaderModel &model() const { return m_model; }
    TabularLabel *remainingLabel() const { return m_remaining; }
    LineLimitedLabel *subtitleLabel() const { return m_subtitle; }
    HeaderIconButton *skipButton() const { return m_skip; }
    HeaderIconButton *resetButton() const { return m_reset; }
    PlayPauseButton *playButton() const { return m_play; }
    PanelProgressBar *progressBar() const { return m_progress; }
    // The nine buttons of the icon strip, in strip order.
    QList<HeaderIconButton *> stripButtons() const { return m_strip; }
    CapsuleLabel *todayBadge() const { return m_todayBadge; }

private:
    void run(const std::function<void()> &action) const;

    Actions m_actions;
    Values m_values;
    bool m_hasValues = false;
    PanelHeaderModel m_model;
    LineLimitedLabel *m_phaseMark = nullptr;
    TabularLabel *m_remaining = nullptr;
    LineLimitedLabel *m_subtitle = nullptr;
    HeaderIconButton *m_skip = nullptr;
    HeaderIconButton *m_reset = nullptr;
    PlayPauseButton *m_play = nullptr;
    PanelProgressBar *m_progress = nullptr;
    QList<HeaderIconButton *> m_strip;
    CapsuleLabel *m_todayBadge = nullptr;
};
