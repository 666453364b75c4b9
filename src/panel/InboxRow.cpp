/*
 * Shows one inbox item as a card with its text, a coloured source and time line, and buttons that
 * run callbacks supplied by the owner. setItem() fills the labels and setActions() stores the
 * callbacks; the buttons and the context menu reach them through m_actions when triggered. The
 * static helpers turn time, source and link into what is shown or opened. A link passes
 * isOpenableURL() and then urlToOpen() before it reaches the openURL callback.
 */
#include "InboxRow.h"

#include "LineLimitedLabel.h"
#include "PanelFonts.h"
#include "PanelTheme.h"
#include "RowIconButton.h"
#include "SymbolButton.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

InboxRow::InboxRow(QWidget *parent)
    : RoundedCard(parent)
{
    const QColor teal = PanelTheme::teal();
    setCornerRadius(8);
    setFill(PanelTheme::withOpacity(teal, 0.06));
    setHoverFill(PanelTheme::withOpacity(teal, 0.1));
    setStroke(PanelTheme::withOpacity(teal, 0.18));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(7);

    m_add = new SymbolButton(this);
    m_add->setSymbol(u"plus.circle"_s);
    m_add->setSymbolSize(14);
    m_add->setTint(teal);
    m_add->setBoxSize(QSize(18, 18));
    m_add->setHelp(u"TODOに追加"_s);
    row->addWidget(m_add, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_text = new LineLimitedLabel(this);
    m_text->setMaximumLines(2);
    m_text->setTextFont(PanelFonts::system(12.5));
    m_text->setTextColor(PanelTheme::primary());
    column->addWidget(m_text);
    m_source = new LineLimitedLabel(this);
    m_source->setMaximumLines(1);
    m_source->setTextFont(PanelFonts::system(9, QFont::DemiBold));
    column->addWidget(m_source);
    row->addLayout(column, 1);

    const QColor secondary = PanelTheme::secondary();
    m_pin = new RowIconButton(u"pin"_s, u"追加してNOWにピン留め"_s, secondary, this);
    m_dismiss = new RowIconButton(u"xmark"_s, u"候補から削除"_s, secondary, this);
    row->addWidget(m_pin, 0, Qt::AlignVCenter);
    row->addWidget(m_dismiss, 0, Qt::AlignVCenter);
    // The pointer is not yet known to be over a new row, so both buttons start hidden and follow
    // hoveredChanged from then on.
    showHoverButtons(false);

    // The lambdas read m_actions at the click, so setActions() can swap the callbacks without
    // reconnecting anything.
    connect(m_add, &QAbstractButton::clicked, this, [this] { run(m_actions.approve); });
    connect(m_pin, &QAbstractButton::clicked, this, [this] { run(m_actions.approveAndPin); });
    connect(m_dismiss, &QAbstractButton::clicked, this, [this] { run(m_actions.dismiss); });
    connect(this, &RoundedCard::hoveredChanged, this, &InboxRow::showHoverButtons);
}

QString InboxRow::timeText(const QTime &time, const QLocale &locale)
{
    // Some locales' short style still carries seconds ("HH:mm:ss" in the C locale); the row shows hours and
    // minutes only, in the order and with the day-period marks of the locale.
    static const QRegularExpression seconds(u"[:.,]?\\s*s{1,2}|[.,]?z{1,3}"_s);
    // "HH:mm:ss" loses ":ss" and becomes "HH:mm"; "h:mm:ss AP" becomes "h:mm AP". Trimming drops a
    // blank left at either end.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(seconds);
    return locale.toString(time, format.trimmed());
}

// An item from "gmail" received at 18:05 local time reads "GMAIL ・ 18:05" in a 24-hour locale; an
// empty source reads "EXTERNAL".
QString InboxRow::sourceText(const InboxItem &item, const QLocale &locale)
{
    const QString source = item.source.isEmpty() ? u"EXTERNAL"_s : item.source.toUpper();
    return source + u" ・ "_s + timeText(item.receivedAt.toLocalTime().time(), locale);
}

// Matches the exact lower-case names; every other source, the empty one included, gets the
// secondary colour.
QColor InboxRow::sourceColor(const QString &source)
{
    if (source == "gmail"_L1 || source == "mail"_L1 || source == "email"_L1 || source == "mailme"_L1)
        return PanelTheme::red();
    if (source == "discord"_L1)
        return PanelTheme::indigo();
    if (source == "line"_L1)
        return PanelTheme::green();
    if (source == "voice"_L1)
        return PanelTheme::purple();
    if (source == "claude"_L1 || source == "mcp"_L1)
        return PanelTheme::orange();
    return PanelTheme::secondary();
}

// Accepts only mailto links with a non-empty path and http or https links with a host.
// "mailto:?subject=x" fails because its path is empty, and a file link fails on its scheme.
bool InboxRow::isOpenableURL(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == "mailto"_L1)
        return !url.path().isEmpty();
    return (scheme == "http"_L1 || scheme == "https"_L1) && !url.host().isEmpty();
}

// Returns links other than mailto, and mailto links without a query, unchanged. In the rest only
// the four listed fields survive: "subject=Hi&attach=x" becomes "subject=Hi".
QUrl InboxRow::urlToOpen(const QUrl &url)
{
    if (url.scheme().compare("mailto"_L1, Qt::CaseInsensitive) != 0 || !url.hasQuery())
        return url;
    static const QStringList kept{u"subject"_s, u"body"_s, u"cc"_s, u"bcc"_s};
    const QUrlQuery query(url);
    QUrlQuery safe;
    // Keeps names and values encoded so that they go back as they came; a decoded "%26" in a body
    // would otherwise turn into a field separator.
    const QList<std::pair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
    for (const auto &[name, value] : items) {
        // Decodes the name for the comparison only, so "%73ubject" and "Subject" both count as
        // subject.
        if (kept.contains(QUrl::fromPercentEncoding(name.toLatin1()), Qt::CaseInsensitive))
            safe.addQueryItem(name, value);
    }
    QUrl result = url;
    // A null string removes the query together with its "?", which an empty but non-null one would
    // leave behind.
    result.setQuery(safe.isEmpty() ? QString() : safe.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return result;
}

void InboxRow::setItem(const InboxItem &item)
{
    // m_hasItem makes the first call fill the labels even if the item equals the
    // default-constructed m_item.
    if (m_hasItem && item == m_item)
        return;
    m_item = item;
    m_hasItem = true;
    m_text->setText(item.text);
    m_source->setText(sourceText(item));
    m_source->setTextColor(sourceColor(item.source));
}

void InboxRow::setActions(Actions actions)
{
    m_actions = std::move(actions);
}

void InboxRow::run(const std::function<void()> &action) const
{
    // The action may refresh the section, which hands this row new callbacks: the copy keeps the running
    // one alive until it returns.
    if (const std::function<void()> running = action)
        running();
}

void InboxRow::showHoverButtons(bool shown)
{
    m_pin->setVisible(shown);
    m_dismiss->setVisible(shown);
}

// The connections use the menu as context and end with it, but the lambdas also capture this row,
// so the row must outlive the menu.
QMenu *InboxRow::buildContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    connect(menu->addAction(u"TODOに追加"_s), &QAction::triggered, menu, [this] { run(m_actions.approve); });
    connect(menu->addAction(u"追加してNOWにピン留め"_s), &QAction::triggered, menu,
            [this] { run(m_actions.approveAndPin); });
    if (m_item.url) {
        // Copied so that the entry keeps the link it was built with, even if setItem() changes
        // m_item while the menu is open.
        const QUrl url = *m_item.url;
        QAction *open = menu->addAction(u"元のメッセージを開く"_s);
        // A link of another kind (a local file, a script, a custom handler) is shown but never followed.
        open->setEnabled(isOpenableURL(url));
        connect(open, &QAction::triggered, menu, [this, url] {
            if (isOpenableURL(url) && m_actions.openURL)
                m_actions.openURL(urlToOpen(url));
        });
    }
    menu->addSeparator();
    connect(menu->addAction(u"削除"_s), &QAction::triggered, menu, [this] { run(m_actions.dismiss); });
    return menu;
}

void InboxRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = buildContextMenu(this);
    // popup() returns at once, so the menu has to live on the heap; without this attribute each
    // closed menu would stay a child of the row until the row is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}
