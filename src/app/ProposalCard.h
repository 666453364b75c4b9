#pragma once

#include "AIActionProposal.h"

#include <QFrame>
#include <functional>

// The card that shows a pending AI proposal with its numbered items and the confirm and cancel buttons.
class ProposalCard : public QFrame
{
    Q_OBJECT

public:
    ProposalCard(const AIActionProposal &proposal, std::function<void()> apply, std::function<void()> cancel,
                 QWidget *parent = nullptr);

    const AIActionProposal &proposal() const { return m_proposal; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AIActionProposal m_proposal;
    std::function<void()> m_apply;
    std::function<void()> m_cancel;
};
