// Writes the shipped help texts as the program reads them: "HELP.hlp" from help.txt
// (UTF-8, the text to edit) and "LOGO HELP.hlp" from the banner the program builds,
// both as line files in Windows-1251 with CR LF.
//
//   mirvak_make_help <data folder>

#include "pages/help_banner.h"
#include "platform/line_file.h"
#include "text/code_page_1251.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return fail(QStringLiteral("usage: mirvak_make_help <data folder>"));
    const QDir data(args.at(1));

    QFile source(data.filePath(QStringLiteral("help.txt")));
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + source.fileName());
    const QString help = QString::fromUtf8(source.readAll());
    // A character the code page lacks would be written as '?': refuse instead.
    if (text::restrictTo1251(help) != help)
        return fail(source.fileName() + QStringLiteral(" holds characters outside Windows-1251"));

    const std::pair<QString, QString> files[] = {
        {pages::kHelpFile, help},
        {pages::kBannerFile, pages::helpBanner()},
    };
    for (const auto &[name, text] : files) {
        const QString file = data.filePath(name);
        const platform::SaveResult saved = platform::saveFile(file, text::lineFileBytes(text));
        if (!saved)
            return fail(QStringLiteral("Cannot create file ") + file + QStringLiteral(": ") + saved.reason);
    }
    return 0;
}
