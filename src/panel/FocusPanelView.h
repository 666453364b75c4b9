#pragma once

#include "PanelDragHandler.h"
#include "PanelDragState.h"
#include "PanelDragSurface.h"
#include "TaskList.h"
#include "TaskRow.h"

#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

class AnimatedValue;
class CompletedSection;
class Composer;
class DragStrip;
class FadeClipEffect;
class FocusStore;
class GoalCard;
class InboxSection;
class LaterCard;
class NowCard;
class PanelHeader;
class QVBoxLayout;
class QuadrantBoardView;
class RowDragCoordinator;
class SectionSlide;
class StatusLine;
class TaskListArea;

// The root view of the panel and the only one that holds the store. It lays out the main pane (drag strip,
// header, NOW and goal cards, composer, task list, status line) and, beside it, the quadrant board column,
// and it refreshes every part from the store synchronously at each change the store announces. Its
// coordinates are the space in which row, pane and cell frames and drag locations are measured.
//
// The board lives in boardColumn(); the inbox rows, the later card and the completed section in the task
// list's inboxSlot(), laterSlot() and completedSlot(); the drag preview on overlay(). A row drag reaches
// the DragHandler installed with setDragHandler() (the RowDragCoordinator); the handler sees the view only as
// its PanelDragSurface: it keeps dragState() current (which redraws the dragged row and the board) and
// reads the frames, all measured on the live layout.
class FocusPanelView : public QWidget, public PanelDragSurface
{
    Q_OBJECT
    Q_PROPERTY(bool boardColumnShown READ isBoardColumnShown NOTIFY boardColumnShownChanged)

public:
    using DragState = PanelDragState;
    using DragHandler = PanelDragHandler;

    // The view is the whole panel window: the main pane takes the width the board column leaves.
    static constexpr int mainPaneWidth = 320;
    static constexpr int boardColumnWidth = 372;

    FocusPanelView(FocusStore *store, std::function<void()> hide, std::function<void()> focusInput,
                   std::function<void()> openSettings, std::function<void()> openAIChat,
                   QWidget *parent = nullptr);
    ~FocusPanelView() override;

    FocusStore *store() const { return m_store; }

    // Reads the whole store into the view.
    void refresh();

    // The composer's text and focus.
    QString draft() const;
    bool isInputFocused() const;
    void setInputFocused(bool focused);

    // Drag and drop
    const DragState &dragState() const { return m_drag; }
    void setDragState(const DragState &state) override;
    // Not owned; null for none.
    void setDragHandler(DragHandler *handler) { m_dragHandler = handler; }
    // The frames a drag hits, each read after the layout has caught up with the latest change: the rows
    // as far as the list shows them, the main pane, and the quadrant cells while the board is shown.
    QHash<QUuid, QRectF> taskFrames() const override;
    QRectF mainPaneFrame() const override;
    QHash<TaskQuadrant, QRectF> quadrantDropFrames() const override;
    // The visible part of the task list.
    QRectF listViewportFrame() const;
    // The layer above the content for the drag preview; transparent to the pointer.
    QWidget *overlay() const override { return m_overlay; }
    QWidget *taskRowWidget(const QUuid &taskID) const override;
    // The 372-pixel column beside the main pane, present while the board is presented; its vertical layout
    // holds the board.
    QWidget *boardColumn() const { return m_boardColumn; }
    bool isBoardPresented() const;
    // The column is on screen from the moment the board is presented until its exit has run: it enters
    // from the trailing edge with a fade and leaves the same way, and the view stays wide meanwhile.
    bool isBoardColumnShown() const { return m_boardColumnShown; }
    // How far the column has come in: 0 outside, 1 in place.
    qreal boardPresence() const;

    // Parts, for the sections built on top of them and for tests.
    DragStrip *dragStrip() const { return m_strip; }
    PanelHeader *header() const { return m_header; }
    NowCard *nowCard() const { return m_nowCard; }
    GoalCard *goalCard() const { return m_goalCard; }
    Composer *composer() const { return m_composer; }
    TaskListArea *taskList() const { return m_taskList; }
    StatusLine *statusLine() const { return m_statusLine; }
    QWidget *mainPane() const { return m_mainPane; }
    // Made when the board is first presented, or by this call.
    QuadrantBoardView *quadrantBoard();
    LaterCard *laterCard() const { return m_laterCard; }
    InboxSection *inboxSection() const { return m_inbox; }
    CompletedSection *completedSection() const { return m_completed; }
    // The wiring of the rows' drags to the drag logic, with its preview.
    RowDragCoordinator *rowDrag() const { return m_rowDrag; }

Q_SIGNALS:
    void boardColumnShownChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeaderActions();
    void buildCardActions();
    void buildComposerActions();
    void refreshHeader();
    void refreshCards();
    void refreshComposer();
    void refreshTaskList(bool tasksChanged);
    void refreshLayout();
    void setBoardColumnShown(bool shown);
    void placeBoardColumn();
    // The board column and the list's inbox, later card and completed section.
    void buildBoardAndSections();
    void makeBoard();
    void refreshBoard(bool tasksOrDragChanged);
    void refreshSections(bool tasksChanged);
    static void settleLayout();
    TaskRow::Actions rowActions(const TaskItem &task);
    void addDraft(bool makeActive);
    void undo();
    void redo();

    FocusStore *m_store = nullptr;
    std::function<void()> m_hide;
    std::function<void()> m_focusInput;
    std::function<void()> m_openSettings;
    std::function<void()> m_openAIChat;

    // What the rows were last built from besides the task list.
    struct ListInputs
    {
        std::optional<QUuid> activeTaskID;
        bool isReorderKeyPressed = false;
        std::optional<QUuid> draggingTaskID;

        friend bool operator==(const ListInputs &, const ListInputs &) = default;
    };
    // Gives the rows that differ from the ones shown (the tasks they show are no longer the same values)
    // and leaves the others; false when the change reaches beyond its rows, as a changed subtask does with
    // the numbering of its family.
    bool refreshChangedRows(const TaskList &tasks, const TaskList &visible, const ListInputs &inputs,
                            const std::optional<QUuid> &shownActiveID);
    void rebuildRows(const TaskList &tasks, const TaskList &visible, const ListInputs &inputs);
    static TaskRow::Values rowValues(const TaskItem &task, const ListInputs &inputs,
                                     const QHash<QUuid, int> &childCounts,
                                     const QHash<QUuid, int> &subtaskNumbers);

    DragState m_drag;
    DragHandler *m_dragHandler = nullptr;
    // The task list changed since the parts read from it were last refreshed.
    bool m_tasksChanged = true;
    // The same for the inbox items.
    bool m_inboxChanged = true;
    int m_deferredCount = 0;
    std::optional<ListInputs> m_listInputs;
    // The task list and the rows' tasks as the rows were last given them; they share their tasks with the
    // store's list, so what changed is found by comparing the shared values.
    TaskList m_rowsTaskList;
    TaskList m_rowsTasks;
    bool m_wasShown = false;
    int m_seenFocusToken = 0;

    QWidget *m_mainPane = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    DragStrip *m_strip = nullptr;
    PanelHeader *m_header = nullptr;
    NowCard *m_nowCard = nullptr;
    GoalCard *m_goalCard = nullptr;
    Composer *m_composer = nullptr;
    TaskListArea *m_taskList = nullptr;
    StatusLine *m_statusLine = nullptr;
    QWidget *m_boardColumn = nullptr;
    AnimatedValue *m_boardPresence = nullptr;
    FadeClipEffect *m_boardEffect = nullptr;
    bool m_boardColumnShown = false;
    // The list's visibility as last laid out, to tell a switch of the NOW-only mode from a redraw.
    bool m_listShownHidden = false;
    SectionSlide *m_statusSlide = nullptr;
    QWidget *m_overlay = nullptr;
    QuadrantBoardView *m_board = nullptr;
    LaterCard *m_laterCard = nullptr;
    InboxSection *m_inbox = nullptr;
    CompletedSection *m_completed = nullptr;
    RowDragCoordinator *m_rowDrag = nullptr;
};
