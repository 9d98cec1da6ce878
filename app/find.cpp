// The window's find keys: Ctrl+F (find bar), Ctrl+H (replace), F3 and Shift+F3 (next,
// previous) on the text box of the page shown, and Ctrl+Shift+F (all notes). They are our
// own keys: no command of the table uses them, and none of them writes or saves anything
// by itself.

#include "app/mainf.h"

#include "pages/links_page.h"
#include "pages/note_slots.h"
#include "pages/organizer_page.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "ui_mainf.h"
#include "widgets/find_bar.h"
#include "widgets/key_router.h"
#include "widgets/memo.h"
#include "widgets/note_search.h"

#include <QAction>
#include <QApplication>

namespace {

constexpr int kSlotCount = 5;

QString slotFileName(int slot)
{
    return platform::programFolder() + QStringLiteral("note") + QString::number(slot) + QStringLiteral(".mvk");
}

} // namespace

void Tmainf::setupFind()
{
    // Letters count as the command keys' do (widgets::KeyRouter): Ctrl+F is the key with F
    // on AZERTY, and the key in F's place under a Cyrillic layout.
    m_keys->setControlLookup([this](QChar letter, bool shift) -> std::function<void()> {
        if (letter == u'F' && shift)
            return [this] { platform::guarded([this] { findAllExecute(); }); };
        if (letter == u'F')
            return [this] { platform::guarded([this] { findExecute(); }); };
        if (letter == u'H' && !shift)
            return [this] { platform::guarded([this] { replaceExecute(); }); };
        return {};
    });
    const struct {
        const char *name;
        QKeyCombination key;
        void (Tmainf::*handler)();
    } steps[] = {{"findNext", QKeyCombination(Qt::Key_F3), &Tmainf::findNextExecute},
                 {"findPrevious", Qt::SHIFT | Qt::Key_F3, &Tmainf::findPreviousExecute}};
    for (const auto &step : steps) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromLatin1(step.name));
        action->setShortcut(QKeySequence(step.key));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        platform::connectGuarded(action, &QAction::triggered, this, step.handler);
    }
}

QPlainTextEdit *Tmainf::findTarget() const
{
    // The box the focus is in, or whose bar it is in; otherwise the tallest box of the
    // page shown (the help text rather than its banner).
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *widget = focus; widget && widget->window() == this; widget = widget->parentWidget()) {
        if (auto *bar = qobject_cast<widgets::FindBar *>(widget))
            return bar->box();
    }
    if (auto *memo = qobject_cast<widgets::Memo *>(focus); memo && memo->window() == this)
        return memo;
    QWidget *page = m_ui->all_PageControl->currentWidget();
    if (page == m_ui->TabSheet_NOTE)
        page = m_ui->PageControl_note->currentWidget();
    else if (page == m_ui->TabSheet_OPTION)
        page = m_ui->PageControl1->currentWidget();
    widgets::Memo *tallest = nullptr;
    for (widgets::Memo *memo : page->findChildren<widgets::Memo *>()) {
        if (memo->isVisibleTo(page) && (!tallest || memo->height() > tallest->height()))
            tallest = memo;
    }
    return tallest;
}

void Tmainf::findExecute()
{
    if (QPlainTextEdit *box = findTarget())
        widgets::FindBar::of(box)->openFind();
}

void Tmainf::replaceExecute()
{
    if (QPlainTextEdit *box = findTarget())
        widgets::FindBar::of(box)->openReplace();
}

void Tmainf::findNextExecute()
{
    if (QPlainTextEdit *box = findTarget())
        widgets::FindBar::of(box)->findNext();
}

void Tmainf::findPreviousExecute()
{
    if (QPlainTextEdit *box = findTarget())
        widgets::FindBar::of(box)->findPrevious();
}

void Tmainf::findAllExecute()
{
    // The selection of the box the user is in starts the search.
    QString query;
    if (auto *memo = qobject_cast<widgets::Memo *>(QApplication::focusWidget())) {
        query = memo->textCursor().selectedText();
        if (query.contains(QChar::ParagraphSeparator) || query.contains(QChar::LineSeparator))
            query.clear();
    }
    noteSearch().open(query);
}

widgets::Memo *Tmainf::organizerMemo()
{
    m_ui->TabSheet_ORG->ensureLook();
    return m_ui->TabSheet_ORG->findChild<widgets::Memo *>(QStringLiteral("Memo1"));
}

widgets::NoteSearch &Tmainf::noteSearch()
{
    if (m_noteSearch)
        return *m_noteSearch;
    // The five slots (the file of each slot that is not current, the notepad's text for
    // the current one), then the links and the organizer as their pages hold them.
    QList<widgets::NoteSearch::Source> sources;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        sources.append({QStringLiteral("Запись %1").arg(slot),
                        [this, slot]() -> std::optional<QString> {
                            if (noteSlots().currentSlot() != slot)
                                return std::nullopt;
                            return noteSlots().memo()->rawText();
                        },
                        [slot] { return slotFileName(slot); }});
    }
    sources.append({QStringLiteral("Ссылки"), [this] { return std::optional(linksPage().memo()->rawText()); }, {}});
    sources.append({QStringLiteral("Органайзер"), [this] { return std::optional(organizerMemo()->rawText()); }, {}});

    const auto opener = [this](int index) -> QPlainTextEdit * {
        if (index < kSlotCount) {
            const int slot = index + 1;
            command(QStringLiteral("Action1_1"))->trigger();
            // As Alt+N selects it: its file is read into the notepad.
            if (noteSlots().currentSlot() != slot)
                command(QStringLiteral("Alt%1").arg(slot))->trigger();
            return noteSlots().currentSlot() == slot ? noteSlots().memo() : nullptr;
        }
        if (index == kSlotCount) {
            command(QStringLiteral("Action1_2"))->trigger();
            return linksPage().memo();
        }
        command(QStringLiteral("Action2_1"))->trigger();
        return organizerMemo();
    };
    m_noteSearch = new widgets::NoteSearch(sources, opener, this);
    return *m_noteSearch;
}
