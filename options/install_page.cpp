#include "options/install_page.h"

#include "platform/desktop.h"
#include "platform/desktop_entry.h"
#include "platform/error.h"
#include "platform/line_file.h"
#include "platform/paths.h"
#include "text/desktop_entry_text.h"
#include "ui_install_page.h"
#include "widgets/look.h"
#include "widgets/memo.h"

#include <QDir>

namespace options {

const QString InstallPage::kScriptFile = QStringLiteral("regedit.sh");

namespace {

// Bytes as a printf format inside the shell's single quotes: printable ASCII as it is (but
// for the quote, the backslash and '%'), every other byte as an octal escape. The script
// stays ASCII, which every code page writes unchanged, and printf gives back these bytes.
QString printfFormat(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '\n')
            out += QLatin1String("\\n");
        else if (byte == '\\')
            out += QLatin1String("\\\\");
        else if (byte == '%')
            out += QLatin1String("%%");
        else if (byte < 0x20 || byte >= 0x7f || byte == '\'')
            out += QString::asprintf("\\%03o", unsigned(byte));
        else
            out += QLatin1Char(ch);
    }
    return out;
}

} // namespace

QString InstallPage::defaultScript(const QString &program, const QString &folder)
{
    // The script works in a fresh private folder with noclobber on, so that no link planted in
    // a shared working folder makes it write elsewhere. It describes the type (name, glob,
    // icon) and installs that for the user through shared-mime-info; writes a per-user
    // launcher mirvak.desktop for this program and folder unless the system has one, moved
    // into place by a rename; and makes mirvak.desktop the type's default program. The
    // launcher's bytes are UTF-8 as desktop entries must be, given to printf as escapes.
    return QStringLiteral("d=$(mktemp -d) && cd \"$d\" && set -C || exit 1 #\n"
                          "printf '%s\\n' '<?xml version=\"1.0\" encoding=\"UTF-8\"?>' '<mime-info "
                          "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">' ' <mime-type "
                          "type=\"application/x-mirvak\"><comment>Mirvak note</comment><sub-class-of "
                          "type=\"text/plain\"/><glob pattern=\"*.mvk\"/>' ' <icon name=\"mirvak\"/></mime-type>' "
                          "'</mime-info>' > mirvak-mvk.xml && xdg-mime install --mode user mirvak-mvk.xml #\n"
                          "a=${XDG_DATA_HOME:-$HOME/.local/share}/applications; s=; IFS=:; for x in "
                          "${XDG_DATA_DIRS:-/usr/local/share:/usr/share}; do [ -f \"$x/applications/mirvak.desktop\" ] "
                          "&& s=1; done; unset IFS #\n"
                          "[ -n \"$s\" ] || { printf '")
           + printfFormat(text::fileTypeEntryText(program, folder))
           + QStringLiteral("' > mirvak.desktop && mkdir -p \"$a\" && mv -fT mirvak.desktop \"$a/mirvak.desktop\" && "
                            "{ ! command -v update-desktop-database >/dev/null || update-desktop-database -q \"$a\"; "
                            "}; } #\n"
                            "xdg-mime default mirvak.desktop application/x-mirvak #\n"
                            "cd / && rm -rf \"$d\" #\n");
}

InstallPage::InstallPage(QWidget *parent) : FormPage(parent) { setLocations({}); }

InstallPage::~InstallPage() = default;

void InstallPage::makeForm()
{
    setupForm();
    widgets::setBase({m_ui->rash, m_ui->eln}, palette().color(QPalette::Button));
    m_ui->rash->loadText(defaultScript(m_locations.executable(), QDir::currentPath()));
    platform::connectGuarded(m_ui->si1, &QAbstractButton::clicked, this, &InstallPage::si1Click);
    platform::connectGuarded(m_ui->si2, &QAbstractButton::clicked, this, &InstallPage::si2Click);
}

void InstallPage::setLocations(Locations locations)
{
    m_locations = std::move(locations);
    if (!m_locations.desktopFolder)
        m_locations.desktopFolder = platform::desktopFolder;
    if (!m_locations.executable)
        m_locations.executable = platform::startCommand;
    // The script names the program that it registers; a page without its form yet gets
    // it when the form is made.
    if (m_ui)
        m_ui->rash->loadText(defaultScript(m_locations.executable(), QDir::currentPath()));
}

void InstallPage::si1Click()
{
    ensureLook();
    platform::writeLineFile(kScriptFile, m_ui->rash->text());
    platform::desktop().runProgram(QStringLiteral("/bin/sh ") + kScriptFile);
}

void InstallPage::si2Click()
{
    ensureLook();
    const QString name = m_ui->eln->text();
    // A '/' would put the launcher into another folder; no file name can hold one.
    if (name.contains(u'/'))
        return;
    // Started from the desktop, the program runs in the folder it runs in now, where its
    // help texts, links and other files are.
    platform::CreateLink(m_locations.executable(),
                         m_locations.desktopFolder() + u'/' + name + QLatin1String(".desktop"), QDir::currentPath(),
                         QString(), QString());
}

} // namespace options
