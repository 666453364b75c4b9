/*
 * Switches a caller-supplied login item backend on or off and logs the outcome, and turns a
 * backend status into the Japanese wording for display.
 */
#include "LoginItemService.h"

#include "DebugLog.h"

using namespace Qt::StringLiterals;

namespace LoginItemService {

std::optional<QString> setEnabled(LoginItemBackend &items, bool enabled)
{
    // Only enabling is cut short; a request to disable reaches unregisterItem() whatever the
    // status is.
    if (enabled && items.status() == LoginItemStatus::enabled) {
        DebugLog::login().info(u"already enabled"_s);
        return std::nullopt;
    }
    const std::optional<QString> failure = enabled ? items.registerItem() : items.unregisterItem();
    if (failure) {
        DebugLog::login().error(u"login item failed: "_s + *failure);
        return failure;
    }
    DebugLog::login().info(enabled ? u"registered for login"_s : u"unregistered from login"_s);
    return std::nullopt;
}

QString statusWord(LoginItemStatus status)
{
    switch (status) {
    case LoginItemStatus::notRegistered:
        return u"未登録"_s;
    case LoginItemStatus::enabled:
        return u"有効"_s;
    case LoginItemStatus::requiresApproval:
        return u"システム設定での承認が必要"_s;
    case LoginItemStatus::notFound:
        return u"未検出（/usr/local/bin にインストール推奨）"_s;
    // With no default label, compilers can warn when a new status is not handled here.
    case LoginItemStatus::unknown:
        break;
    }
    return u"不明"_s;
}

} // namespace LoginItemService
