#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace platform {

namespace {

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder.append(u'/');
    return folder;
}

QString defaultFolder()
{
    if (QCoreApplication::instance()) {
        const QString appFolder = QCoreApplication::applicationDirPath();
        if (!appFolder.isEmpty() && ::access(QFile::encodeName(appFolder).constData(), W_OK) == 0)
            return withSlash(appFolder);
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = withSlash(data) + QStringLiteral("mirvak/");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString programFolder()
{
    // Read each time (a getenv) so that tests may change it. mkpath costs a mkdir that
    // finds the folder there; nothing is remembered, since a test may remove the folder.
    const QString override = qEnvironmentVariable("MIRVAK_PROGRAM_FOLDER");
    if (!override.isEmpty()) {
        const QString folder = withSlash(override);
        QDir().mkpath(folder);
        return folder;
    }
    // The executable's folder and the home folder do not move while the program runs.
    static const QString folder = defaultFolder();
    return folder;
}

} // namespace platform
