#pragma once

#include "AIActionProposal.h"
#include "AIChatMessage.h"

#include <QList>
#include <QWidget>
#include <optional>

class ActivityIndicator;
class ChatComposerEdit;
class FocusStore;
class LineLimitedLabel;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The AI chat: free questions get a written answer, and requests to reorder the list or to split the NOW
// task produce a proposal that changes nothing until the user confirms it. The conversation lives only in
// memory, for as long as the view.
class AIChatView : public QWidget
{
    Q_OBJECT

public:
    explicit AIChatView(FocusStore *store, QWidget *parent = nullptr);

    // The transcript, oldest first.
    const QList<AIChatMessage> &messages() const { return m_messages; }
    const std::optional<AIActionProposal> &pendingProposal() const { return m_pendingProposal; }
    bool isSending() const { return m_isSending; }
    QString activityText() const { return m_activityText; }
    QString draft() const { return m_draft; }

private:
    void send();
    static bool isSortIntent(const QString &text);
    static bool isSplitIntent(const QString &text);
    void askGeneralQuestion(const QString &text);
    void requestSortProposal();
    void requestSubtaskProposal();
    void applyProposal(const AIActionProposal &proposal);
    void cancelProposal(const AIActionProposal &proposal);

    QWidget *header();
    QWidget *quickActions();
    QWidget *transcript();
    QWidget *composer();

    void appendMessage(AIChatMessage::Role role, const QString &text);
    void setPendingProposal(std::optional<AIActionProposal> proposal);
    void beginSending(const QString &activity);
    void endSending();
    void setDraft(const QString &text);
    void refreshHeader();
    void refreshControls();

    FocusStore *m_store;

    QList<AIChatMessage> m_messages;
    QString m_draft;
    bool m_isSending = false;
    QString m_activityText;
    std::optional<AIActionProposal> m_pendingProposal;

    LineLimitedLabel *m_model = nullptr;
    LineLimitedLabel *m_goal = nullptr;
    QList<QPushButton *> m_quickActions;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_messagesColumn = nullptr;
    QVBoxLayout *m_proposalSlot = nullptr;
    QWidget *m_busyRow = nullptr;
    QLabel *m_busyText = nullptr;
    ChatComposerEdit *m_composer = nullptr;
    QPushButton *m_sendButton = nullptr;
};
