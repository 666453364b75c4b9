#include "CompletedSection.h"

#include "ContentButton.h"
#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelTheme.h"
#include "SymbolButton.h"
#include "TextButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CompletedSection::CompletedSection(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(5);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 2, 0, 0);
    header->setSpacing(8);
    const QColor secondary = PanelTheme::secondary();
    m_expand = new ContentButton(this);
    auto *label = new QHBoxLayout(m_expand);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(4);
    m_chevron = new SymbolButton(m_expand);
    m_chevron->setSymbol(u"chevron.right"_s);
    m_chevron->setSymbolSize(8, SymbolIcons::Weight::bold);
    m_chevron->setTint(secondary);
    m_chevron->setBoxSize(QSize(10, 12));
    label->addWidget(m_chevron, 0, Qt::AlignVCenter);
    m_header = new LineLimitedLabel(m_expand);
    m_header->setTextFont(PanelFonts::caption2(QFont::DemiBold));
    m_header->setTextColor(secondary);
    m_header->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->addWidget(m_header, 0, Qt::AlignVCenter);
    header->addWidget(m_expand, 0, Qt::AlignVCenter);
    header->addStretch(1);

    m_clear = new TextButton(u"クリア"_s, this);
    m_clear->setTextFont(PanelFonts::caption2());
    m_clear->setTextColor(PanelTheme::tertiary());
    m_clear->setHelp(u"完了済みのタスクをまとめて削除（元に戻せます）"_s);
    header->addWidget(m_clear, 0, Qt::AlignVCenter);
    m_layout->addLayout(header);

    connect(m_expand, &QAbstractButton::clicked, this, [this] {
        if (m_actions.toggleExpanded)
            m_actions.toggleExpanded();
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        if (m_actions.clearCompleted)
            m_actions.clearCompleted();
    });
    setValues({});
}

QString CompletedSection::headerText(int count)
{
    return u"完了済み "_s + QString::number(count);
}

void CompletedSection::setActions(Actions actions)
{
    m_actions = std::move(actions);
    for (CompletedRow *row : std::as_const(m_order))
        row->setActions(rowActions(row->task()));
}

CompletedRow::Actions CompletedSection::rowActions(const TaskItem &task) const
{
    CompletedRow::Actions actions;
    if (m_actions.restore)
        actions.restore = [run = m_actions.restore, task] {
            run(task);
        };
    if (m_actions.deleteTask)
        actions.deleteTask = [run = m_actions.deleteTask, task] {
            run(task);
        };
    return actions;
}

void CompletedSection::setValues(const Values &values)
{
    if (m_hasValues && values == m_values)
        return;
    m_values = values;
    m_hasValues = true;

    m_header->setText(headerText(static_cast<int>(values.tasks.size())));
    m_header->updateGeometry();
    // A quarter turn points the chevron down while the list is open.
    m_chevron->setRotation(values.isExpanded ? 90.0 : 0.0);
    m_expand->setToolTip(values.isExpanded ? u"完了済みを閉じる"_s : u"完了済みを表示"_s);
    m_expand->setAccessibleName(m_header->text());

    QHash<QUuid, CompletedRow *> kept;
    QList<CompletedRow *> order;
    if (values.isExpanded) {
        for (const TaskItem &task : values.tasks) {
            CompletedRow *row = m_rows.take(task.id);
            if (!row)
                row = new CompletedRow(this);
            row->setTask(task);
            row->setActions(rowActions(task));
            kept.insert(task.id, row);
            order.append(row);
        }
    }
    // The row whose button caused this refresh may still be running it.
    for (CompletedRow *gone : std::as_const(m_rows)) {
        m_layout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    if (order != m_order) {
        for (CompletedRow *row : std::as_const(order))
            m_layout->removeWidget(row);
        for (CompletedRow *row : std::as_const(order)) {
            m_layout->addWidget(row);
            row->show();
        }
        m_order = order;
    }
    setVisible(!values.tasks.isEmpty());
}
