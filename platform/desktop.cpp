#include "platform/desktop.h"

#include "platform/memory.h"
#include "platform/notification.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <csignal>
#include <iterator>
#include <optional>

namespace platform {

void LinuxDesktop::showError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Mirvak"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

QUrl LinuxDesktop::urlOf(const QString &target)
{
    if (target.isEmpty())
        return QUrl::fromLocalFile(QDir::currentPath());
    const QUrl url(target, QUrl::StrictMode);
    // A scheme of one letter would be a drive letter on other systems; here only real
    // schemes (http:, mailto:, file:) count as addresses.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

void LinuxDesktop::shellOpen(const QString &target) { QDesktopServices::openUrl(urlOf(target)); }

QString LinuxDesktop::calculatorProgram()
{
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void LinuxDesktop::notify(const QString &summary, const QString &body)
{
    sendNotification(summary, body, QApplication::windowIcon().pixmap(48, 48).toImage());
}

void LinuxDesktop::runProgram(const QString &commandLine)
{
    QStringList args = QProcess::splitCommand(commandLine);
    if (args.isEmpty())
        return;
    QString program = args.takeFirst();
    // The desktop's calculator stands in for the Windows one.
    if (program.compare(QStringLiteral("calc.exe"), Qt::CaseInsensitive) == 0)
        program = calculatorProgram();
    if (program.isEmpty())
        return;
    QProcess::startDetached(program, args);
}

namespace {

// Fonts the window is drawn in by name, with what stands in for each on Linux, best first.
struct FontStandIns {
    const char *family;
    std::initializer_list<const char *> standIns;
};
const FontStandIns kFontStandIns[] = {
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans", "Sans Serif"}},
    {"Verdana", {"Liberation Sans", "DejaVu Sans", "Sans Serif"}},
    {"Palatino Linotype", {"URW Palladio L", "P052", "DejaVu Serif", "Serif"}},
};

} // namespace

QString fontFamily(const QString &family)
{
    // A name the font database lacks sends every font made from it through fontconfig's
    // search for a substitute, once per size and weight: at start-up that search cost
    // more than laying out the whole first frame. The stand-in is looked up once instead.
    constexpr std::size_t kCount = std::size(kFontStandIns);
    static std::optional<QString> resolved[kCount];
    for (std::size_t i = 0; i < kCount; ++i) {
        if (family.compare(QLatin1String(kFontStandIns[i].family), Qt::CaseInsensitive) != 0)
            continue;
        if (!resolved[i]) {
            // The installed families as a plain list: asking the database for a missing
            // name makes it resolve the name as a fontconfig alias, the very search this
            // avoids.
            const QStringList installed = QFontDatabase::families();
            resolved[i] = family;
            if (!installed.contains(family, Qt::CaseInsensitive)) {
                for (const char *standIn : kFontStandIns[i].standIns) {
                    if (installed.contains(QLatin1String(standIn), Qt::CaseInsensitive)) {
                        resolved[i] = QLatin1String(standIn);
                        break;
                    }
                }
            }
        }
        return *resolved[i];
    }
    return family;
}

void setupApplication()
{
    static LinuxDesktop linuxDesktop;
    setDesktop(&linuxDesktop);
    std::signal(SIGXFSZ, SIG_IGN);
    keepLargeBuffersApart();

    // Fonts made from the Windows names directly still find a stand-in through Qt's
    // substitution table; fontFamily() spares them the search.
    for (const FontStandIns &entry : kFontStandIns) {
        QStringList standIns;
        for (const char *standIn : entry.standIns)
            standIns << QLatin1String(standIn);
        QFont::insertSubstitutions(QLatin1String(entry.family), standIns);
    }
    QFont font(fontFamily(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(11);
    QApplication::setFont(font);
}

} // namespace platform
