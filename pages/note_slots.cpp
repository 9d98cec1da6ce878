// The five note slots of the notepad: every change is saved into the current slot's file.

#include "app/mainf.h"

#include "platform/line_file.h"
#include "widgets/memo.h"
#include "platform/paths.h"
#include "ui_mainf.h"

#include <QAbstractButton>

namespace {

QString slotFileName(int slot)
{
    return platform::programFolder() + QStringLiteral("note") + QString::number(slot) + QStringLiteral(".mvk");
}

} // namespace

void Tmainf::setupNotes()
{
    connectGuarded(ui->note, &widgets::Memo::changed, &Tmainf::noteChange);
    // A mouse click presses the button (the group keeps one pressed) and then selects;
    // the program's own selections call s1Click..s5Click directly and press nothing.
    connectGuarded(ui->s1, &QAbstractButton::clicked, &Tmainf::s1Click);
    connectGuarded(ui->s2, &QAbstractButton::clicked, &Tmainf::s2Click);
    connectGuarded(ui->s3, &QAbstractButton::clicked, &Tmainf::s3Click);
    connectGuarded(ui->s4, &QAbstractButton::clicked, &Tmainf::s4Click);
    connectGuarded(ui->s5, &QAbstractButton::clicked, &Tmainf::s5Click);
}

void Tmainf::noteChange()
{
    if (!visibleFlag())
        return;
    const int slot = tagOf(ui->ps);
    if (slot == 0)
        return;
    const QString name = slotFileName(slot);
    QString error;
    if (!platform::saveFile(name, ui->note->encodedText(), &error))
        appendError(QStringLiteral("Ошибка в записи файла: \"") + name + QLatin1Char('"'));
}

void Tmainf::selectSlot(int slot)
{
    const QString name = slotFileName(slot);
    if (platform::fileExists(name)) {
        // No slot is current while the file is read, so the load itself saves nothing;
        // a failed read leaves it so, and later changes are written nowhere.
        setTag(ui->ps, 0);
        ui->note->loadText(platform::readLineFile(name));
        setTag(ui->ps, slot);
    } else {
        // A slot without a file gets a copy of the text on screen; the text stays with
        // the slot that was current.
        platform::writeLineFile(name, ui->note->rawText());
    }
}

void Tmainf::s1Click() { selectSlot(1); }
void Tmainf::s2Click() { selectSlot(2); }
void Tmainf::s3Click() { selectSlot(3); }
void Tmainf::s4Click() { selectSlot(4); }
void Tmainf::s5Click() { selectSlot(5); }

void Tmainf::Alt1Execute() { s1Click(); }
void Tmainf::Alt2Execute() { s2Click(); }
void Tmainf::Alt3Execute() { s3Click(); }
void Tmainf::Alt4Execute() { s4Click(); }
void Tmainf::Alt5Execute() { s5Click(); }
