#pragma once
// The installation sub-page `tin`: a script in `rash` that registers the .mvk file type
// for the user, written to "regedit.sh" and run by `si1`, and a launcher of the program
// on the user's desktop made by `si2` under the name typed in `eln`.

#include "widgets/page.h"

#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class InstallPage;
}

namespace options {

class InstallPage : public widgets::FormPage<Ui::InstallPage> {
    Q_OBJECT
public:
    // Where the page's files go; tests point them elsewhere.
    struct Locations {
        // The folder launchers go to; platform::desktopFolder() when not given.
        std::function<QString()> desktopFolder;
        // The command that starts the program: platform::startCommand() when not given (the
        // installed `mirvak` command when it started us, else the running executable).
        std::function<QString()> executable;
    };

    // The script's name, bare: it lies in the current directory.
    static const QString kScriptFile;

    // The script `rash` starts with: six lines of POSIX sh, each ended by a line break, that
    // register the .mvk type for the user with program (the command that starts Mirvak) as
    // its default, started in folder (the current directory, where the script is written).
    // The script is ASCII whatever the names hold, so the memo's code page writes it
    // unchanged. The file gets CR LF line ends like every line file; each line ends in a
    // comment, so the CR stays out of the commands.
    static QString defaultScript(const QString &program, const QString &folder);

    // Fills `rash` with the default script.
    explicit InstallPage(QWidget *parent = nullptr);
    ~InstallPage() override;

    // An empty part of `locations` keeps the default.
    void setLocations(Locations locations);

    // Writes the lines of `rash` to the script file and runs it with /bin/sh, detached,
    // without looking at its result. A failed write throws and runs nothing.
    void si1Click();
    // Makes the desktop launcher named by `eln` for the program, starting in the current
    // folder, replacing an earlier one. A name holding '/' makes none; other failures leave no file and report
    // nothing.
    void si2Click();

protected:
    void makeForm() override;

private:
    Locations m_locations;
};

} // namespace options
