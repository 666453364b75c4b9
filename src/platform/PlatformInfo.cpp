/*
 * Joins the application's folder name to Qt's generic per-user locations, which add no application
 * or organization name themselves; the directories are not created here.
 */
#include "PlatformInfo.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace PlatformInfo {

QString applicationId()
{
    return u"app.kestrane.Kestrane"_s;
}
QString applicationName()
{
    return u"Kestrane"_s;
}

QString configDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Kestrane"_s;
}

QString dataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Kestrane"_s;
}

} // namespace PlatformInfo
