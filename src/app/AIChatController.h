#pragma once

#include <QObject>

class AIChatView;
class FocusStore;
class QWidget;

// Owns the AI chat window. The window is built hidden with the controller and centred once; closing only
// hides it, so the conversation and a pending proposal are there again at the next show().
class AIChatController : public QObject
{
    Q_OBJECT

public:
    // `translucent`: a compositing manager runs, so the window's background may let the desktop through.
    explicit AIChatController(FocusStore *store, bool translucent = false, QObject *parent = nullptr);
    ~AIChatController() override;

    void show();

    QWidget *window() const { return m_panel; }
    AIChatView *view() const { return m_view; }

private:
    QWidget *m_panel = nullptr;
    AIChatView *m_view = nullptr;
};
