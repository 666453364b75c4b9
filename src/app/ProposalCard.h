#pragma once

#include "AIActionProposal.h"
#include "RoundedCard.h"

#include <functional>

// The card that shows a pending AI proposal with its numbered items and the confirm and cancel buttons.
class ProposalCard : public RoundedCard
{
    Q_OBJECT

public:
    ProposalCard(const AIActionProposal &proposal, std::function<void()> apply, std::function<void()> cancel,
                 QWidget *parent = nullptr);

    const AIActionProposal &proposal() const { return m_proposal; }

private:
    AIActionProposal m_proposal;
    std::function<void()> m_apply;
    std::function<void()> m_cancel;
};
