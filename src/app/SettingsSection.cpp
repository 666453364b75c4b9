/*
 * Builds a header and an empty card, then stacks rows inside the card in the order of the calls.
 * The row methods all append to the one layout, m_rows, which belongs to the card.
 */
#include "SettingsSection.h"

#include "PanelTheme.h"
#include "RoundedCard.h"
#include "WindowStyle.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsSection::SettingsSection(const QString &header, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *title = new QLabel(header, this);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(title);

    auto *group = new RoundedCard(this);
    group->setObjectName(u"settingsGroup"_s);
    group->setCornerRadius(8);
    group->setFill(palette().color(QPalette::Base));
    group->setStroke(PanelTheme::withOpacity(PanelTheme::primary(), 0.12));
    m_group = group;
    m_rows = new QVBoxLayout(m_group);
    m_rows->setContentsMargins(12, 10, 12, 10);
    m_rows->setSpacing(8);
    layout->addWidget(m_group);
}

// The layout makes the row a child of the card, whatever parent it was created with.
void SettingsSection::addRow(QWidget *row)
{
    m_rows->addWidget(row);
}

// The widgets inside the given layout also become children of the card.
void SettingsSection::addLayoutRow(QLayout *row)
{
    m_rows->addLayout(row);
}

// The caption is returned so that the caller can rename, restyle or hide it; the card still owns
// it.
QLabel *SettingsSection::addCaption(const QString &text)
{
    QLabel *caption = WindowStyle::makeCaption(text, m_group);
    m_rows->addWidget(caption);
    return caption;
}
