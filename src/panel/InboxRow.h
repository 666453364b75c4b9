#pragma once

#include "InboxItem.h"
#include "RoundedCard.h"

#include <QLocale>
#include <functional>

class LineLimitedLabel;
class QMenu;
class RowIconButton;
class SymbolButton;

// One TODO candidate from the inbox folder: its text, where it came from and when, a button that takes it
// into the list, and, while the pointer is over it, buttons to take it in as the NOW task or throw it away.
class InboxRow : public RoundedCard
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> approve;
        std::function<void()> approveAndPin;
        std::function<void()> dismiss;
        // Opens the item's message; only ever called with a URL that isOpenableURL() accepts,
        // in the form urlToOpen() gives it.
        std::function<void(const QUrl &)> openURL;
    };

    explicit InboxRow(QWidget *parent = nullptr);

    void setItem(const InboxItem &item);
    void setActions(Actions actions);
    const InboxItem &item() const { return m_item; }

    // "SLACK ・ 9:41": the source upper-cased ("EXTERNAL" without one) and the time of receipt in the
    // locale's short time style; the day is never shown.
    static QString sourceText(const InboxItem &item, const QLocale &locale = QLocale());
    static QColor sourceColor(const QString &source);
    // A time of day in the locale's short time style, hours and minutes only.
    static QString timeText(const QTime &time, const QLocale &locale = QLocale());
    // An inbox file is outside input: its link is opened only when it is a web page or a mail address.
    static bool isOpenableURL(const QUrl &url);
    // The form of `url` that is handed to the system: a mail link keeps only the subject, body, cc and bcc
    // fields, since others (attach=, in some mail programs) would make the mail program act on local files.
    static QUrl urlToOpen(const QUrl &url);

    // The caller owns the menu.
    QMenu *buildContextMenu(QWidget *parent);

    SymbolButton *addButton() const { return m_add; }
    LineLimitedLabel *textLabel() const { return m_text; }
    LineLimitedLabel *sourceLabel() const { return m_source; }
    RowIconButton *pinButton() const { return m_pin; }
    RowIconButton *dismissButton() const { return m_dismiss; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void run(const std::function<void()> &action) const;
    void showHoverButtons(bool shown);

    InboxItem m_item;
    bool m_hasItem = false;
    Actions m_actions;

    SymbolButton *m_add = nullptr;
    LineLimitedLabel *m_text = nullptr;
    LineLimitedLabel *m_source = nullptr;
    RowIconButton *m_pin = nullptr;
    RowIconButton *m_dismiss = nullptr;
};
