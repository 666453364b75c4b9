/*
 * Draws a clickable card with a count and a caption that tells whether a click opens or closes the
 * quadrant board. The card does not flip the board state itself: a click just runs m_toggle, and
 * the caption, chevron and accessible name change when the owner passes new values to setValues().
 */
#include "LaterCard.h"

#include "CapsuleLabel.h"
#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelPainting.h"
#include "PanelTheme.h"
#include "SymbolButton.h"
#include "SymbolLabel.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

LaterCard::LaterCard(QWidget *parent)
    : ContentButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(u"あとでやるを緊急度・重要度の4象限で表示"_s);
    const QColor green = PanelTheme::green();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(9, 8, 9, 8);
    row->setSpacing(7);
    auto *symbol = new SymbolLabel(this);
    symbol->setSymbol(u"square.grid.2x2.fill"_s);
    symbol->setSymbolSize(12);
    symbol->setTint(green);
    symbol->setBoxSize(QSize(15, 15));
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    auto *name = new LineLimitedLabel(this);
    name->setText(u"あとでやる"_s);
    name->setTextFont(PanelFonts::caption(QFont::DemiBold));
    name->setTextColor(green);
    name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(name, 0, Qt::AlignVCenter);

    m_count = new CapsuleLabel(this);
    m_count->setTextFont(PanelFonts::caption2(QFont::Bold));
    m_count->setTextColor(green);
    m_count->setFill(PanelTheme::withOpacity(green, 0.14));
    m_count->setPadding(QMargins(6, 1, 6, 1));
    row->addWidget(m_count, 0, Qt::AlignVCenter);
    row->addStretch(1);

    m_switch = new LineLimitedLabel(this);
    m_switch->setTextFont(PanelFonts::caption2());
    m_switch->setTextColor(PanelTheme::secondary());
    m_switch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);

    m_chevron = new SymbolButton(this);
    m_chevron->setSymbol(u"chevron.right"_s);
    m_chevron->setSymbolSize(8, SymbolIcons::Weight::bold);
    m_chevron->setTint(green);
    m_chevron->setBoxSize(QSize(10, 12));
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);

    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_toggle)
            m_toggle();
    });
    // Fills the labels for a count of 0 and a closed board. It has to come after the child widgets
    // are created, since setValues() writes to them.
    setValues({});
}

// The count goes between two fixed parts, so 3 gives "あとでやる3件を4象限で表示".
QString LaterCard::accessibleLabel(int deferredCount)
{
    return u"あとでやる"_s + QString::number(deferredCount) + u"件を4象限で表示"_s;
}

void LaterCard::setValues(const Values &values)
{
    // m_hasValues lets the constructor's call through: its default values equal the initial
    // m_values, so the comparison alone would return before the labels get their text.
    if (m_hasValues && values == m_values)
        return;
    m_values = values;
    m_hasValues = true;
    m_count->setText(QString::number(values.deferredCount));
    m_switch->setText(values.isQuadrantBoardVisible ? u"4象限を閉じる"_s : u"4象限で見る"_s);
    // The caption has a fixed horizontal policy, so its width comes from its size hint, and the
    // layout has to ask for that again when the text changes.
    m_switch->updateGeometry();
    // Half a turn points the chevron back towards the list; it turns with the board switch's spring.
    m_chevron->setRotation(values.isQuadrantBoardVisible ? 180.0 : 0.0);
    setAccessibleName(accessibleLabel(values.deferredCount));
}

void LaterCard::setToggleAction(std::function<void()> toggle)
{
    m_toggle = std::move(toggle);
}

void LaterCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor green = PanelTheme::green();
    // The fill goes from 7% to 12% green while the button is held down; the outline stays at 18%.
    QColor fill = PanelTheme::withOpacity(green, 0.07);
    if (isDown())
        fill = PanelTheme::withOpacity(green, 0.12);
    PanelPainting::roundedRect(painter, rect(), 10, fill, PanelTheme::withOpacity(green, 0.18));
}
