// Finding in the real window: Ctrl+F and Ctrl+H on every page with a text (replace only
// where the text may be edited), finding that writes no file and raises no change, a
// replace-all that the page saves once, and Ctrl+Shift+F across the note slots, the links
// and the organizer, opening a hit in another slot as Alt+N does.

#include "app_helpers.h"

#include "pages/note_slots.h"
#include "platform/paths.h"
#include "text/code_page_1251.h"
#include "widgets/find_bar.h"
#include "widgets/note_search.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace apptest;

namespace {

// X key codes of the F and H keys, in the same numbering as ScanCode.
constexpr quint32 kScanF = 41;
constexpr quint32 kScanH = 43;

QByteArray cp1251(const QString &text) { return text::encode1251(text); }

void pressCtrl(QWidget *target, quint32 code, int key, bool shift = false)
{
    // The text is left empty for Ctrl combinations; Shift is added only for Ctrl+Shift+F.
    sendKey(target, key, Qt::ControlModifier | (shift ? Qt::ShiftModifier : Qt::NoModifier), code, QString());
}

// Falls back to the window when nothing has the focus, so the key still reaches the window.
QWidget *focused(Tmainf &window) { return QApplication::focusWidget() ? QApplication::focusWidget() : &window; }

QStringList rowsOf(const QTreeWidget *list)
{
    // Joins the three columns of each top-level row with "|", so a list of hits compares as one
    // QStringList.
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        rows.append(item->text(0) + u'|' + item->text(1) + u'|' + item->text(2));
    }
    return rows;
}

} // namespace

class FindWindowTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextPage_data();
    void everyTextPage();
    void replaceAllIsSavedOnce();
    void searchAcrossNotes();
    void currentSlotIsSearchedOnScreen();
};

void FindWindowTest::everyTextPage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("optionsPage");
    QTest::addColumn<QString>("memo");
    // Whether the find bar must also show its replace part: only on pages whose text may be
    // edited.
    QTest::addColumn<bool>("editable");

    QTest::newRow("notepad") << u"Action1_1"_qs << QString() << u"note"_qs << true;
    QTest::newRow("links") << u"Action1_2"_qs << QString() << u"links"_qs << true;
    QTest::newRow("clipboard") << u"Action1_4"_qs << QString() << u"bufer"_qs << true;
    QTest::newRow("help, locked") << u"Action1_5"_qs << QString() << u"HELP"_qs << false;
    QTest::newRow("organizer") << u"Action2_1"_qs << QString() << u"Memo1"_qs << true;
    QTest::newRow("error log") << u"Action4_1"_qs << u"TabSheet2"_qs << u"errors"_qs << true;
    QTest::newRow("configuration") << u"Action4_1"_qs << u"TabSheet3"_qs << u"config"_qs << false;
}

void FindWindowTest::everyTextPage()
{
    QFETCH(QString, command);
    QFETCH(QString, optionsPage);
    QFETCH(QString, memo);
    QFETCH(bool, editable);

    WindowFixture f;
    Tmainf &window = f.show();
    window.command(command)->trigger();
    if (!optionsPage.isEmpty())
        widgets::selectPage(f.child<QTabWidget>("PageControl1"), f.child(optionsPage.toLatin1().constData()));
    auto *box = f.child<widgets::Memo>(memo.toLatin1().constData());
    QVERIFY(box);
    box->loadText(u"альфа бета\nАльфа"_qs);
    // Lets posted work settle before the folder snapshot, so only what finding writes would show.
    QCoreApplication::sendPostedEvents();
    // The window must route Ctrl+F and Ctrl+H to this memo.
    QCOMPARE(window.findTarget(), box);
    const FolderPicture files = pictureOf(f.dir.path());
    QSignalSpy changes(box, &widgets::Memo::changed);

    pressCtrl(focused(window), kScanH, Qt::Key_H);
    widgets::FindBar *bar = widgets::FindBar::existing(box);
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->replaceShown(), editable);
    auto *field = bar->findChild<QLineEdit *>(bar->objectName() + u"_query"_qs);
    QTRY_VERIFY(field->hasFocus());
    typeText(field, u"АЛЬФА"_qs);
    // The search ignores case: "АЛЬФА" matches both words, and the first is current.
    QCOMPARE(bar->statusText(), u"1 из 2"_qs);
    // F3 and the command keys work while the bar has the focus.
    QTest::keyClick(field, Qt::Key_F3);
    QCOMPARE(bar->statusText(), u"2 из 2"_qs);
    // The second match starts after "альфа бета\n": 5 + 1 + 4 + 1 = 11 characters.
    QCOMPARE(box->textCursor().selectionStart(), 11);
    // Escape hides the bar and gives the focus back to the memo with the last match selected.
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->textCursor().selectedText(), u"Альфа"_qs);

    QCOMPARE(changes.count(), 0);
    QCOMPARE(box->text(), u"альфа бета\nАльфа"_qs);
    QCoreApplication::sendPostedEvents();
    // Finding wrote nothing: the folder is as it was, byte for byte and inode for inode.
    QCOMPARE(pictureOf(f.dir.path()), files);
}

void FindWindowTest::replaceAllIsSavedOnce()
{
    WindowFixture f;
    Tmainf &window = f.show();
    widgets::Memo *note = window.noteSlots().memo();
    note->loadText(u"кот, кот\nи кот"_qs);
    // flushSave writes now, so the file holds the starting text before any replace.
    window.noteSlots().flushSave();
    // The file is saved in code page 1251 with CR LF line ends.
    QCOMPARE(f.read(u"note1.mvk"_qs), cp1251(u"кот, кот\r\nи кот"_qs));
    QSignalSpy changes(note, &widgets::Memo::changed);

    pressCtrl(note, kScanH, Qt::Key_H);
    widgets::FindBar *bar = widgets::FindBar::existing(note);
    QVERIFY(bar && bar->replaceShown());
    bar->setQuery(u"кот"_qs);
    bar->findChild<QLineEdit *>(bar->objectName() + u"_replacement"_qs)->setText(u"пёс"_qs);
    bar->findChild<QPushButton *>(bar->objectName() + u"_replace_all"_qs)->click();
    // All three replacements raise one change, so the page saves once.
    QCOMPARE(changes.count(), 1);
    window.noteSlots().flushSave();
    QCOMPARE(f.read(u"note1.mvk"_qs), cp1251(u"пёс, пёс\r\nи пёс"_qs));

    // Undo is one step back to the text before, saved as any change is.
    note->undo();
    window.noteSlots().flushSave();
    QCOMPARE(f.read(u"note1.mvk"_qs), cp1251(u"кот, кот\r\nи кот"_qs));
    QCOMPARE(changes.count(), 2);
}

void FindWindowTest::searchAcrossNotes()
{
    WindowFixture f;
    f.write(u"note1.mvk"_qs, cp1251(u"первая запись"_qs));
    f.write(u"note2.mvk"_qs, cp1251(u"вторая"_qs));
    // Slot 4's file has CR LF line ends; the memo counts each as one character.
    f.write(u"note4.mvk"_qs, cp1251(u"один\r\nдва\r\nгде-то Жираф тут\r\nжирафы"_qs));
    f.write(u"LINKS.mvk"_qs, cp1251(u"ссылка на жирафа"_qs));
    Tmainf &window = f.show();
    // Slots 3 and 5 have no file; slot 1 is current at start.
    QCOMPARE(window.noteSlots().currentSlot(), 1);
    const FolderPicture files = pictureOf(f.dir.path());
    QSignalSpy noteChanges(window.noteSlots().memo(), &widgets::Memo::changed);

    pressCtrl(window.noteSlots().memo(), kScanF, Qt::Key_F, true);
    widgets::NoteSearch &search = window.noteSearch();
    QVERIFY(search.isVisible());
    QSignalSpy finished(&search, &widgets::NoteSearch::finished);
    search.setQuery(u"жираф"_qs);
    // The search across notes finishes later and reports it with finished; the wait allows up to
    // five seconds.
    QVERIFY(finished.wait(5000));
    // Each hit gives the source, the 1-based line and that line's text. The slots come in order,
    // then the links, and case is ignored ("Жираф" and "жирафы").
    QCOMPARE(rowsOf(search.hitList()), (QStringList{u"Запись 4|3|где-то Жираф тут"_qs, u"Запись 4|4|жирафы"_qs,
                                                    u"Ссылки|1|ссылка на жирафа"_qs}));
    QCOMPARE(search.statusText(), u"Найдено: 3"_qs);

    // Whole words only: "жирафы" and "жирафа" are other words.
    search.findChild<QCheckBox *>(u"note_search_whole_word"_qs)->setChecked(true);
    QVERIFY(finished.wait(5000));
    QCOMPARE(rowsOf(search.hitList()), QStringList{u"Запись 4|3|где-то Жираф тут"_qs});
    QCOMPARE(noteChanges.count(), 0);
    QCOMPARE(pictureOf(f.dir.path()), files);

    // Enter on the first hit selects slot 4 as Alt+4 does and selects the match.
    search.hitList()->setFocus();
    search.hitList()->setCurrentItem(search.hitList()->topLevelItem(0));
    // Return opens the current hit.
    QTest::keyClick(search.hitList(), Qt::Key_Return);
    QCOMPARE(window.noteSlots().currentSlot(), 4);
    QCOMPARE(f.child<QTabWidget>("PageControl_note")->currentWidget(), f.child("TabSheet__NOTE"));
    QCOMPARE(window.noteSlots().memo()->textCursor().selectedText(), u"Жираф"_qs);
    // "один\n" and "два\n" are 5 + 4 = 9 characters, and "где-то " adds 7, so the match starts at
    // 16.
    QCOMPARE(window.noteSlots().memo()->textCursor().selectionStart(), 16);
    QVERIFY(!search.isVisible());
    QCoreApplication::sendPostedEvents();
    // Switching to slot 4 and selecting the match wrote no file.
    QCOMPARE(pictureOf(f.dir.path()), files);
}

void FindWindowTest::currentSlotIsSearchedOnScreen()
{
    // The current slot's text is the memo's, even when its file cannot be read; the slots
    // that are not current are read from their files.
    WindowFixture f;
    f.write(u"note1.mvk"_qs, cp1251(u"слон"_qs));
    f.write(u"note3.mvk"_qs, cp1251(u"тоже слон"_qs));
    Tmainf &window = f.show();
    // Made unreadable only after show, so slot 1's text is already in the memo when the search
    // runs.
    f.desktop.unreadable.insert(u"note1.mvk"_qs);
    widgets::NoteSearch &search = window.noteSearch();
    QSignalSpy finished(&search, &widgets::NoteSearch::finished);
    search.setQuery(u"СЛОН"_qs);
    QVERIFY(finished.wait(5000));
    // Slot 1's hit comes from the memo despite the unreadable file, and the query matches
    // regardless of case.
    QCOMPARE(rowsOf(search.hitList()), (QStringList{u"Запись 1|1|слон"_qs, u"Запись 3|1|тоже слон"_qs}));

    // A newer query replaces the hits of the older one.
    search.setQuery(u"тоже"_qs);
    QVERIFY(finished.wait(5000));
    QCOMPARE(rowsOf(search.hitList()), QStringList{u"Запись 3|1|тоже слон"_qs});
    search.setQuery(u"нет такого"_qs);
    QVERIFY(finished.wait(5000));
    // With no hit the status reads "Не найдено".
    QCOMPARE(search.statusText(), u"Не найдено"_qs);
}

// QTEST_MAIN makes the QApplication and runs every private slot in order.
QTEST_MAIN(FindWindowTest)
#include "tst_find_window.moc"
