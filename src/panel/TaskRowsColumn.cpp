#include "TaskRowsColumn.h"

#include "PanelTheme.h"
#include "TaskRow.h"

#include <QPainter>

TaskRowsColumn::TaskRowsColumn(QWidget *parent)
    : QWidget(parent)
{}

void TaskRowsColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor line = PanelTheme::withOpacity(PanelTheme::accent(), 0.3);
    for (QObject *child : children()) {
        auto *row = qobject_cast<TaskRow *>(child);
        if (!row || row->isHidden() || !row->values().isSubtask)
            continue;
        const QRect geometry = row->geometry();
        painter.fillRect(QRectF(geometry.x() + 9, geometry.top() - 3, 2, 3), line);
        painter.fillRect(QRectF(geometry.x() + 9, geometry.bottom() + 1, 2, 3), line);
    }
}
