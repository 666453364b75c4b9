/*
 * Builds the whole card in its constructor: a title with an icon, a detail text, a numbered list
 * and two buttons. A click only calls the function that was handed in. The card does not hide,
 * delete or change itself, so whatever should follow a click, including the card's removal, has to
 * come from those functions.
 */
#include "ProposalCard.h"

#include "LineLimitedLabel.h"
#include "PanelTheme.h"
#include "WindowStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kCornerRadius = 10.0;

} // namespace

// The proposal is copied and the functions are moved into members, so the caller's own objects may
// go away. Whatever the functions capture by reference or pointer must still be valid when a
// button is clicked.
ProposalCard::ProposalCard(const AIActionProposal &proposal, std::function<void()> apply,
                           std::function<void()> cancel, QWidget *parent)
    : RoundedCard(parent)
    , m_proposal(proposal)
    , m_apply(std::move(apply))
    , m_cancel(std::move(cancel))
{
    setObjectName(u"proposalCard"_s);
    setCornerRadius(kCornerRadius);
    setFill(PanelTheme::withOpacity(PanelTheme::accent(), 0.1));
    setStroke(PanelTheme::withOpacity(PanelTheme::accent(), 0.22));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    const QFont titleFont = [this] {
        QFont font = WindowStyle::sizedFont(13);
        font.setWeight(QFont::DemiBold);
        return font;
    }();
    auto *sparkles = new QLabel(this);
    // The icon is a square as tall as one line of the title, and it is aligned to the top, so it
    // stays beside the first line when the title wraps.
    const int symbolSize = QFontMetrics(titleFont).height();
    sparkles->setPixmap(
        WindowStyle::symbol(u"sparkles"_s, PanelTheme::accent()).pixmap(symbolSize, symbolSize));
    titleRow->addWidget(sparkles, 0, Qt::AlignTop);
    auto *title = new QLabel(proposal.title, this);
    title->setObjectName(u"proposalTitle"_s);
    // A label guesses the format by default, and a title that looks like markup would be rendered
    // instead of shown as written.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(titleFont);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto *detail = new LineLimitedLabel(this);
    detail->setObjectName(u"proposalDetail"_s);
    detail->setText(proposal.detail);
    detail->setMaximumLines(2);
    detail->setTextFont(WindowStyle::captionFont());
    detail->setTextColor(WindowStyle::secondaryText());
    column->addWidget(detail);

    auto *items = new QGridLayout;
    items->setContentsMargins(0, 2, 0, 2);
    items->setHorizontalSpacing(7);
    items->setVerticalSpacing(5);
    QFont numberFont = WindowStyle::captionFont();
    // Number and text share a grid row and are both aligned to the top, so the number stays at the
    // first line of a two-line item. Index 0 is shown as "1.".
    for (int index = 0; index < proposal.items.size(); ++index) {
        auto *number = new QLabel(QString::number(index + 1) + u'.', this);
        number->setFont(numberFont);
        WindowStyle::setTextColour(number, WindowStyle::secondaryText());
        // One fixed width with right alignment keeps the full stops in a line when the numbers
        // grow from "9." to "10.".
        number->setFixedWidth(20);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        items->addWidget(number, index, 0, Qt::AlignTop);
        auto *item = new LineLimitedLabel(this);
        item->setObjectName(u"proposalItem"_s);
        item->setText(proposal.items.at(index));
        item->setMaximumLines(2);
        item->setTextFont(WindowStyle::sizedFont(12));
        item->setTextColor(WindowStyle::primaryText());
        items->addWidget(item, index, 1, Qt::AlignTop);
    }
    // The text column takes all the spare width, and the number column keeps its 20 pixels.
    items->setColumnStretch(1, 1);
    if (!proposal.items.isEmpty())
        column->addLayout(items);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *confirm = new QPushButton(proposal.confirmTitle, this);
    confirm->setObjectName(u"applyProposalButton"_s);
    confirm->setDefault(false);
    // In a QDialog push buttons are auto-default, which lets Enter press one of them while the
    // focus is elsewhere. With this off, applying the proposal takes a press on the button itself.
    confirm->setAutoDefault(false);
    // darker(120) divides the colour's brightness by 1.2, so a value of 240 drops to 200 while the
    // button is held down.
    confirm->setStyleSheet(
        u"QPushButton#applyProposalButton { background-color: %1; color: white; border: none; "
        u"border-radius: 5px; padding: 3px 10px; }"
        u"QPushButton#applyProposalButton:pressed { background-color: %2; }"_s.arg(
            PanelTheme::accent().name(), PanelTheme::accent().darker(120).name()));
    connect(confirm, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a card made without this function ignores the
        // click.
        if (m_apply)
            m_apply();
    });
    auto *cancelButton = new QPushButton(u"キャンセル"_s, this);
    cancelButton->setObjectName(u"cancelProposalButton"_s);
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        if (m_cancel)
            m_cancel();
    });
    QFont small = WindowStyle::sizedFont(12);
    confirm->setFont(small);
    cancelButton->setFont(small);
    buttons->addWidget(confirm);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
}
