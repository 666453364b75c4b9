/*
 * Lays out one blocked application as a row of icon, texts and remove button, all fixed at
 * construction from its own copy of the entry. A click only calls the given callback; the row
 * neither changes a list nor removes itself.
 */
#include "BlockedAppRow.h"

#include "DesktopEntry.h"
#include "SymbolButton.h"
#include "WindowStyle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIconSize = 24;

} // namespace

BlockedAppRow::BlockedAppRow(const BlockedApp &app, std::function<void()> remove, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_remove(std::move(remove))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);

    auto *icon = new QLabel(this);
    icon->setObjectName(u"appIcon"_s);
    icon->setFixedSize(kIconSize, kIconSize);
    icon->setPixmap(appIcon().pixmap(kIconSize, kIconSize));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = new QLabel(m_app.name, this);
    name->setObjectName(u"appName"_s);
    // QLabel would otherwise guess the format, and a name containing something like "<b>" would be
    // rendered as markup instead of shown as written.
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    // An entry without an identifier gets no second label, so its name stands alone.
    if (m_app.bundleIdentifier) {
        auto *identifier = new QLabel(*m_app.bundleIdentifier, this);
        identifier->setObjectName(u"appIdentifier"_s);
        identifier->setTextFormat(Qt::PlainText);
        identifier->setFont(WindowStyle::smallCaptionFont());
        WindowStyle::setTextColour(identifier, WindowStyle::secondaryText());
        texts->addWidget(identifier);
    }
    row->addLayout(texts, 1);

    auto *removeButton = new SymbolButton(this);
    removeButton->setObjectName(u"removeButton"_s);
    removeButton->setSymbol(u"minus.circle"_s);
    removeButton->setSymbolSize(14);
    removeButton->setBoxSize(QSize(22, 22));
    removeButton->setTint(WindowStyle::secondaryText());
    removeButton->setHelp(u"削除"_s);
    removeButton->setCursor(Qt::PointingHandCursor);
    connect(removeButton, &SymbolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a row made without a callback ignores the
        // click.
        if (m_remove)
            m_remove();
    });
    row->addWidget(removeButton, 0, Qt::AlignVCenter);
}

// Tries the desktop entry first and falls through to the generic symbol at each failure: no path,
// an entry that does not load, or an icon that gives no picture.
QIcon BlockedAppRow::appIcon() const
{
    if (m_app.path) {
        const std::optional<DesktopEntry> entry = DesktopEntry::load(*m_app.path);
        const QString iconName = entry ? entry->icon() : QString();
        // The Icon key holds either a theme icon name or an absolute file.
        QIcon icon;
        if (QFileInfo(iconName).isAbsolute())
            icon = QIcon(iconName);
        else if (!iconName.isEmpty())
            icon = QIcon::fromTheme(iconName);
        // An icon made from a file name is not null even when the file is missing, so only asking
        // for a pixmap shows whether there is something to draw.
        if (!icon.isNull() && !icon.pixmap(kIconSize, kIconSize).isNull())
            return icon;
    }
    return WindowStyle::symbol(u"app"_s, WindowStyle::secondaryText());
}
