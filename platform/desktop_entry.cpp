/*
 * Builds the desktop-entry text for a launcher and writes it through saveFile, marking the file
 * 0755 only when that write succeeded. desktopFolder trims trailing slashes but keeps a lone '/'.
 */
#include "platform/desktop_entry.h"

#include "platform/file_io.h"
#include "text/desktop_entry_text.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString desktopFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

void CreateLink(const QString &target, const QString &linkFile, const QString &workingDirectory,
                const QString &description, const QString &arguments)
{
    QString name = QFileInfo(linkFile).fileName();
    // The suffix has 8 characters, so "Mirvak.desktop" shows as "Mirvak"; any other name shows
    // whole.
    if (name.endsWith(QLatin1String(".desktop")))
        name.chop(8);
    if (!saveFile(linkFile, text::desktopEntryText(name, target, workingDirectory, description, arguments)))
        return;
    QFile::setPermissions(linkFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther);
}

} // namespace platform
