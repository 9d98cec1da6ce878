#include "options/install_page.h"

#include "platform/desktop.h"
#include "platform/desktop_entry.h"
#include "platform/error.h"
#include "platform/line_file.h"
#include "ui_install_page.h"
#include "widgets/look.h"
#include "widgets/memo.h"

#include <QCoreApplication>

namespace options {

const QString InstallPage::kScriptFile = QStringLiteral("regedit.sh");

QString InstallPage::defaultScript()
{
    // The script finds its own folder, describes the type there (name, glob, the icon of
    // the program's launcher), installs that description for the user through
    // shared-mime-info and makes the launcher mirvak.desktop the type's default program.
    return QStringLiteral("cd \"$(dirname \"$0\")\" || exit 1 #\n"
                          "printf '%s\\n' '<?xml version=\"1.0\" encoding=\"UTF-8\"?>' '<mime-info "
                          "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">' > mirvak-mvk.xml #\n"
                          "printf '%s\\n' ' <mime-type type=\"application/x-mirvak\"><comment>Mirvak note</comment>"
                          "<sub-class-of type=\"text/plain\"/><glob pattern=\"*.mvk\"/>' >> mirvak-mvk.xml #\n"
                          "printf '%s\\n' ' <icon name=\"mirvak\"/></mime-type>' '</mime-info>' >> mirvak-mvk.xml #\n"
                          "xdg-mime install --mode user mirvak-mvk.xml #\n"
                          "xdg-mime default mirvak.desktop application/x-mirvak #\n");
}

InstallPage::InstallPage(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::InstallPage>())
{
    m_ui->setupUi(this);
    const QColor buttonFace = palette().color(QPalette::Button);
    widgets::setBase(m_ui->rash, buttonFace);
    widgets::setBase(m_ui->eln, buttonFace);
    setLocations({});
    m_ui->rash->loadText(defaultScript());
    platform::connectGuarded(m_ui->si1, &QAbstractButton::clicked, this, &InstallPage::si1Click);
    platform::connectGuarded(m_ui->si2, &QAbstractButton::clicked, this, &InstallPage::si2Click);
}

InstallPage::~InstallPage() = default;

void InstallPage::setLocations(Locations locations)
{
    m_locations = std::move(locations);
    if (!m_locations.desktopFolder)
        m_locations.desktopFolder = platform::desktopFolder;
    if (!m_locations.executable)
        m_locations.executable = [] { return QCoreApplication::applicationFilePath(); };
}

void InstallPage::si1Click()
{
    platform::writeLineFile(kScriptFile, m_ui->rash->text());
    platform::desktop().runProgram(QStringLiteral("/bin/sh ") + kScriptFile);
}

void InstallPage::si2Click()
{
    const QString name = m_ui->eln->text();
    // A '/' would put the launcher into another folder; no file name can hold one.
    if (name.contains(u'/'))
        return;
    platform::CreateLink(m_locations.executable(),
                         m_locations.desktopFolder() + u'/' + name + QLatin1String(".desktop"), QString(), QString(),
                         QString());
}

} // namespace options
