#pragma once

#include "TaskItem.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

class AnimatedValue;
class CapsuleLabel;
class LineLimitedLabel;
class PanelLineEdit;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QMenu;
class ReorderHandle;
class RowIconButton;
class SymbolButton;
class SymbolLabel;

// One row of the TODO list: the grip, the checkbox, the expand chevron or subtask number, the title (or its
// inline editor), the count of hidden subtasks and the hover actions. The panel passes fresh values and one
// callback per action at every refresh; the row's own state (editing, hover, the editor's draft) survives
// refreshes of the same task.
class TaskRow : public QWidget
{
    Q_OBJECT

public:
    struct Values
    {
        TaskItem task;
        bool isActive = false;
        bool isSubtask = false;
        std::optional<int> subtaskNumber;
        int subtaskTotal = 0;
        int childCount = 0;
        bool isExpanded = false;
        bool isReorderHinted = false;
        bool isDragging = false;

        friend bool operator==(const Values &, const Values &) = default;
    };

    struct Actions
    {
        std::function<void()> toggleDone;
        std::function<void()> setActive;
        std::function<void()> toggleExpanded;
        std::function<void(const QString &)> updateTitle;
        std::function<void()> splitTask;
        std::function<void()> addSubtask;
        std::function<void(TaskQuadrant)> deferTask;
        std::function<void()> deleteTask;
        std::function<void()> dragStarted;
        std::function<void(QPointF location, QSizeF translation)> dragChanged;
        std::function<void(QPointF location)> dragEnded;
        // The editor's Ctrl+Z and Ctrl+Y reach the store's history, as the main menu's do.
        std::function<void()> undo;
        std::function<void()> redo;
    };

    // Controls a row does not need yet (the grip of a subtask row, a chevron without subtasks, the hover
    // actions) are made on first use; their accessors return null until then.
    // Drag locations are reported in `coordinateSpace`'s coordinates (the panel's root view).
    TaskRow(QWidget *coordinateSpace, QWidget *parent = nullptr);

    // How tall a row of `values` is at `width` while it is neither hovered nor edited, worked out from the
    // values without making the row: the list places the rows it has not made with it. `lines` comes from
    // titleLineCount() with the width restingTitleWidth() leaves to the title.
    static int restingHeight(const Values &values, int lines);
    // The most lines a title takes.
    static constexpr int titleLines = 2;
    static int restingTitleWidth(const Values &values, int width);
    // The lines the title takes at `width`, given its width on one line.
    static int titleLineCount(const QString &title, qreal naturalWidth, int width);
    // The height the row asks for before it knows its width (its size hint).
    static int preferredHeight(const Values &values, qreal naturalWidth);
    static QFont titleFont(bool isSubtask);

    void setValues(const Values &values);
    void setActions(Actions actions);
    const Values &values() const { return m_values; }
    QUuid taskID() const { return m_values.task.id; }

    bool isEditing() const { return m_editing; }
    bool isHovering() const { return m_hovering; }
    QString draftTitle() const;
    void beginEditing();
    void commitEditing();
    void cancelEditing();
    // Pointer tracking, also for tests that cannot move a real pointer.
    void setHovering(bool hovering);

    // The context menu's entries for the current values; the caller owns the menu.
    QMenu *buildContextMenu(QWidget *parent);

    // What the row draws now.
    QColor rowBackground() const;
    qreal rowOpacity() const;
    // A row that comes into the list fades in: the opacity it is drawn at is rowOpacity() times this.
    void setPresence(qreal presence);
    qreal presence() const { return m_presence; }
    // The tooltips of the controls shown now, from leading to trailing (a tooltip-less title counts as "").
    QStringList visibleControls() const;

    ReorderHandle *reorderHandle() const { return m_handle; }
    SymbolButton *checkbox() const { return m_checkbox; }
    SymbolButton *expandButton() const { return m_chevron; }
    CapsuleLabel *numberBadge() const { return m_badge; }
    LineLimitedLabel *titleLabel() const { return m_title; }
    PanelLineEdit *titleEditor() const { return m_editor; }
    CapsuleLabel *countCapsule() const { return m_count; }
    RowIconButton *saveButton() const { return m_save; }
    RowIconButton *renameButton() const { return m_rename; }
    RowIconButton *addSubtaskButton() const { return m_addSubtask; }
    RowIconButton *splitButton() const { return m_split; }
    RowIconButton *deleteButton() const { return m_delete; }
    RowIconButton *pinButton() const { return m_pin; }
    SymbolLabel *nowIndicator() const { return m_nowIndicator; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void giveBackFocus();
    enum class Rank {
        spacer,
        handle,
        checkbox,
        chevron,
        badge,
        title,
        editor,
        count,
        trailing,
    };

    void place(QWidget *widget, Rank rank, int stretch = 0);
    void ensureSubtaskSpacer();
    void ensureHandle();
    void ensureChevron();
    void ensureBadge();
    void ensureCount();
    void applyValues();
    void applyOpacity();
    void updateControls();
    void ensureEditor();
    void ensureTrailing();
    void run(const std::function<void()> &action) const;

    QWidget *m_space = nullptr;
    Values m_values;
    bool m_hasValues = false;
    Actions m_actions;
    bool m_editing = false;
    bool m_hovering = false;
    AnimatedValue *m_hover = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    qreal m_presence = 1.0;

    QHBoxLayout *m_layout = nullptr;
    QWidget *m_subtaskSpacer = nullptr;
    ReorderHandle *m_handle = nullptr;
    SymbolButton *m_checkbox = nullptr;
    SymbolButton *m_chevron = nullptr;
    CapsuleLabel *m_badge = nullptr;
    LineLimitedLabel *m_title = nullptr;
    PanelLineEdit *m_editor = nullptr;
    // Where the keyboard was when editing began; it goes back there when editing ends.
    QPointer<QWidget> m_focusBeforeEditing;
    CapsuleLabel *m_count = nullptr;
    QWidget *m_trailing = nullptr;
    RowIconButton *m_save = nullptr;
    RowIconButton *m_rename = nullptr;
    RowIconButton *m_addSubtask = nullptr;
    RowIconButton *m_split = nullptr;
    RowIconButton *m_delete = nullptr;
    RowIconButton *m_pin = nullptr;
    SymbolLabel *m_nowIndicator = nullptr;
};
