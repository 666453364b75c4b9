#pragma once

#include <QWidget>

class FocusStore;
class QLabel;
class QTabWidget;
class QVBoxLayout;

// The settings form: four tabs whose controls read and write the store's properties directly, so a change
// made here is saved at once and a change made elsewhere shows here at once.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsView(FocusStore *store, QWidget *parent = nullptr);

    // The folders the application picker starts in and offers in its sidebar: the user's own desktop
    // entries first, then the system's, each only when it exists.
    static QStringList applicationFolders();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeGeneralTab();
    QWidget *makeIntegrationsTab();
    QWidget *makeAutomationTab();
    QWidget *makeFocusGuardTab();
    QWidget *makeForm(const QList<QWidget *> &sections);

    void updateCounts();
    void rebuildBlockedApps();
    void chooseBlockedApp();
    void addChosenApps(const QStringList &files);

    FocusStore *m_store;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_completedToday = nullptr;
    QLabel *m_openTasks = nullptr;
    QVBoxLayout *m_blockedAppsColumn = nullptr;
    QWidget *m_blockedAppsRows = nullptr;
};
