#include "platform/line_file.h"

#include "platform/desktop.h"
#include "platform/error.h"

#include <QFile>

namespace platform {

void writeLineFile(const QString &name, QStringView memoText)
{
    QString error;
    if (!saveFile(name, lineFileBytes(memoText), &error))
        throw Error(error);
}

QString readLineFile(const QString &name)
{
    QFile file(name);
    if (!desktop().openForRead(file))
        throw Error(QStringLiteral("Cannot open file ") + name);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot open file ") + name);
    return lineFileText(bytes);
}

} // namespace platform
