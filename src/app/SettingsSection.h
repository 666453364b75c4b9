#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// One section of a settings form: a text header above a rounded group that stacks its rows.
class SettingsSection : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsSection(const QString &header, QWidget *parent = nullptr);

    // Adds a row to the group; the section takes ownership.
    void addRow(QWidget *row);
    void addLayoutRow(QLayout *row);
    // A dimmed caption below the previous row, shown as plain text.
    QLabel *addCaption(const QString &text);

private:
    QWidget *m_group = nullptr;
    QVBoxLayout *m_rows = nullptr;
};
