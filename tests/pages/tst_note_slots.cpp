// The five note slots: save on change, the two branches of a selection by mouse, by
// Alt+N and by the handler itself, the pressed button that only the mouse moves, and
// what happens when a slot file cannot be written, read or created; a change saved right
// after the frame that shows it, and the memo's capacity on a slot's load.

#include "app/app_helpers.h"

#include "platform/application.h"
#include "platform/line_file.h"
#include "platform/paths.h"
#include "text/code_page_1251.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace apptest;

namespace {

const QString kNotice = QStringLiteral("Обнаружена ошибка! Щелкните на меня чтобы посмотреть.");

QString slotName(int slot) { return QStringLiteral("note%1.mvk").arg(slot); }

QByteArray cp1251(const QString &text) { return text::encode1251(text); }

// The log line of a failed save of the named file, and why it failed.
QString writeErrorLine(const QString &fullName, const QString &reason)
{
    return QStringLiteral("Ошибка в записи файла: \"") + fullName + QStringLiteral("\" — ") + reason;
}

// Everything the log holds below its header and the start-up's missing-file lines.
QStringList logLinesAfter(const QString &before, const QString &now)
{
    QString added = now.mid(before.size());
    if (added.startsWith(u'\n'))
        added.remove(0, 1);
    QStringList lines = added.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A key press and release sent straight to the widget, with no event loop after it: what
// the window has done by the time the key's handler returns.
void pressOnly(QWidget *target, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Reads a file each time a widget is painted: what the file held when a frame was drawn.
class FileAtEachFrame : public QObject {
public:
    FileAtEachFrame(QWidget *widget, const QString &name) : m_name(name) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            QFile file(m_name);
            seen << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)"));
        }
        return false;
    }
    QList<QByteArray> seen;

private:
    QString m_name;
};

// Sets a limit on the size of files the process writes, for one block.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

} // namespace

class TestNoteSlots : public QObject {
    Q_OBJECT

private:
    static widgets::Memo *note(WindowFixture &f) { return f.child<widgets::Memo>("note"); }
    static int currentSlot(WindowFixture &f) { return tagOf(f.child("ps")); }
    static QToolButton *button(WindowFixture &f, int slot)
    {
        return f.child<QToolButton>(QStringLiteral("s%1").arg(slot).toLatin1().constData());
    }
    static QString log(WindowFixture &f) { return f.child<widgets::Memo>("errors")->text(); }
    static QString status(WindowFixture &f) { return f.child<QLabel>("chL")->text(); }
    static QList<int> pressed(WindowFixture &f)
    {
        QList<int> down;
        for (int n = 1; n <= 5; ++n) {
            if (button(f, n)->isChecked())
                down << n;
        }
        return down;
    }
    // A keystroke at the end of the notepad, as the user types it.
    static void typeAtEnd(WindowFixture &f, const QString &text)
    {
        note(f)->moveCursor(QTextCursor::End);
        typeText(note(f), text);
    }
    // Selects a slot the named way: "mouse", "alt" (the key), "action" (Alt1..Alt5 run by
    // the program) or "handler" (s1Click..s5Click).
    static void select(WindowFixture &f, const QString &how, int slot)
    {
        if (how == QLatin1String("mouse")) {
            QTest::mouseClick(button(f, slot), Qt::LeftButton);
        } else if (how == QLatin1String("alt")) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : f.window.get(), Qt::Key(Qt::Key_0 + slot), Qt::AltModifier);
        } else if (how == QLatin1String("action")) {
            f.window->command(QStringLiteral("Alt%1").arg(slot))->trigger();
        } else {
            using pages::NoteSlots;
            void (NoteSlots::*const handlers[])() = {&NoteSlots::s1Click, &NoteSlots::s2Click, &NoteSlots::s3Click,
                                                     &NoteSlots::s4Click, &NoteSlots::s5Click};
            platform::guarded([&] { (f.window->noteSlots().*handlers[slot - 1])(); });
        }
    }

private slots:
    void initTestCase();
    void startUp();
    void saveOnChange_data();
    void saveOnChange();
    void slotZeroWritesNothing();
    void selectSlot_data();
    void selectSlot();
    void missingSlotTwice();
    void pressedButton();
    void failedSaveDirectory();
    void failedSaveFileSizeLimit();
    void unreadableSlotFile_data();
    void unreadableSlotFile();
    void slotFileCannotBeCreated();
    void oddSlotFiles_data();
    void oddSlotFiles();
    void identicalLoadWritesNothing();
    void keyIsShownBeforeItIsSaved();
    void burstOfKeysEndsWithTheLastText();
    void waitingSaveGoesToItsOwnSlot_data();
    void waitingSaveGoesToItsOwnSlot();
    void slotFileOverCapacity_data();
    void slotFileOverCapacity();
};

void TestNoteSlots::initTestCase() { platform::setupApplication(); }

void TestNoteSlots::startUp()
{
    {
        // No slot file yet: the start-up's click of s1 creates an empty one.
        WindowFixture f;
        f.create();
        QCOMPARE(currentSlot(f), 1);
        QVERIFY(platform::fileExists(f.path(slotName(1))));
        QCOMPARE(f.read(slotName(1)), QByteArray());
        for (int n = 2; n <= 5; ++n)
            QVERIFY(!QFile::exists(f.path(slotName(n))));
        QCOMPARE(pressed(f), QList<int>());
    }
    {
        // Slot 1's file is loaded, and not written back while hidden.
        WindowFixture f;
        f.write(slotName(1), "one\nline");
        f.create();
        QCOMPARE(note(f)->text(), QStringLiteral("one\nline"));
        QCOMPARE(f.read(slotName(1)), QByteArray("one\nline"));
        QCOMPARE(currentSlot(f), 1);
        f.show();
        QCOMPARE(pressed(f), QList<int>());
    }
}

void TestNoteSlots::saveOnChange_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QByteArray>("file"); // note1.mvk after typing "Дом" and a new line
    QTest::newRow("hidden: nothing written") << false << QByteArray();
    QTest::newRow("visible: written") << true << cp1251(QStringLiteral("Дом\r\nx"));
}

void TestNoteSlots::saveOnChange()
{
    QFETCH(bool, visible);
    QFETCH(QByteArray, file);

    WindowFixture f;
    if (visible)
        f.show();
    else
        f.create();
    QCOMPARE(f.window->visibleFlag(), visible);
    typeText(note(f), QStringLiteral("Дом"));
    QTest::keyClick(note(f), Qt::Key_Return);
    QTest::keyClick(note(f), Qt::Key_X);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(note(f)->text(), QStringLiteral("Дом\nx"));
    QCOMPARE(f.read(slotName(1)), file);
    QCOMPARE(currentSlot(f), 1);
}

void TestNoteSlots::slotZeroWritesNothing()
{
    WindowFixture f;
    f.show();
    setTag(f.child("ps"), 0);
    const FolderPicture before = pictureOf(f.dir.path());
    typeText(note(f), QStringLiteral("ничего"));
    QCOMPARE(note(f)->text(), QStringLiteral("ничего"));
    QCOMPARE(pictureOf(f.dir.path()), before);
    QVERIFY(!log(f).contains(QStringLiteral("Ошибка в записи")));
}

void TestNoteSlots::selectSlot_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("exists");

    const struct {
        const char *how;
        bool visible;
    } ways[] = {{"mouse", true}, {"alt", true}, {"action", true}, {"handler", false}, {"action", false}};
    for (const auto &way : ways) {
        for (const bool exists : {true, false}) {
            for (int slot = 1; slot <= 5; ++slot) {
                // Slot 1's file always exists after start-up.
                if (slot == 1 && !exists)
                    continue;
                QTest::addRow("%s, %s, slot %d, %s", way.how, way.visible ? "visible" : "hidden", slot,
                              exists ? "file exists" : "no file")
                    << way.how << way.visible << slot << exists;
            }
        }
    }
}

void TestNoteSlots::selectSlot()
{
    QFETCH(QString, how);
    QFETCH(bool, visible);
    QFETCH(int, slot);
    QFETCH(bool, exists);

    WindowFixture f;
    f.write(slotName(1), cp1251(QStringLiteral("первый")));
    for (int n = 2; n <= 5; ++n) {
        if (exists || n != slot)
            f.write(slotName(n), cp1251(QStringLiteral("слот %1\r\nконец").arg(n)));
    }
    if (visible)
        f.show();
    else
        f.create();
    // Slot 1 current, its text on screen (made different from the file by a change,
    // which is saved only while visible).
    QCOMPARE(currentSlot(f), 1);
    note(f)->moveCursor(QTextCursor::End);
    note(f)->insertPlainText(QStringLiteral(" экран"));
    QCoreApplication::sendPostedEvents();
    const QString onScreen = note(f)->text();
    FolderPicture before = pictureOf(f.dir.path());
    QSignalSpy changed(note(f), &widgets::Memo::changed);

    select(f, how, slot);

    QVERIFY2(f.desktop.errors.isEmpty(), qPrintable(f.desktop.errors.join(u'|')));
    FolderPicture after = pictureOf(f.dir.path());
    if (exists) {
        // Loaded, and the load itself writes nothing (not even into the slot left).
        // Slot 1 is the current one: while visible its file already holds the screen.
        const bool same = slot == 1 && visible;
        const QString stored =
            slot == 1 ? (visible ? onScreen : QStringLiteral("первый")) : QStringLiteral("слот %1\nконец").arg(slot);
        QCOMPARE(note(f)->text(), stored);
        QCOMPARE(currentSlot(f), slot);
        QCOMPARE(changed.count(), same ? 0 : 1);
        QCOMPARE(after, before);
    } else {
        // A copy of the screen in slot N's own file; nothing else changes.
        QCOMPARE(note(f)->text(), onScreen);
        QCOMPARE(currentSlot(f), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.read(slotName(slot)), cp1251(onScreen));
        after.remove(slotName(slot));
        QCOMPARE(after, before);
    }

    if (visible) {
        // The next keystroke goes into the current slot's file.
        typeAtEnd(f, QStringLiteral("!"));
        const int current = exists ? slot : 1;
        QCOMPARE(f.read(slotName(current)), cp1251(note(f)->text().replace(u'\n', QStringLiteral("\r\n"))));
        if (!exists)
            QCOMPARE(f.read(slotName(slot)), cp1251(onScreen));
    }
}

void TestNoteSlots::missingSlotTwice()
{
    WindowFixture f;
    f.write(slotName(1), "one");
    f.show();
    QTest::mouseClick(button(f, 4), Qt::LeftButton);
    QCOMPARE(f.read(slotName(4)), QByteArray("one"));
    QCOMPARE(currentSlot(f), 1);
    typeAtEnd(f, QStringLiteral("+"));
    QCOMPARE(f.read(slotName(1)), QByteArray("one+"));
    QCOMPARE(f.read(slotName(4)), QByteArray("one"));

    QTest::mouseClick(button(f, 4), Qt::LeftButton);
    QCOMPARE(currentSlot(f), 4);
    QCOMPARE(note(f)->text(), QStringLiteral("one"));
    QCOMPARE(f.read(slotName(1)), QByteArray("one+"));
    typeAtEnd(f, QStringLiteral("4"));
    QCOMPARE(f.read(slotName(4)), QByteArray("one4"));
    QCOMPARE(f.read(slotName(1)), QByteArray("one+"));
}

void TestNoteSlots::pressedButton()
{
    WindowFixture f;
    for (int n = 1; n <= 5; ++n)
        f.write(slotName(n), QByteArray::number(n));
    f.show();
    // Start-up presses nothing, although slot 1 is current.
    QCOMPARE(pressed(f), QList<int>());
    QCOMPARE(currentSlot(f), 1);

    select(f, QStringLiteral("alt"), 3);
    QCOMPARE(currentSlot(f), 3);
    QCOMPARE(pressed(f), QList<int>());

    QTest::mouseClick(button(f, 2), Qt::LeftButton);
    QCOMPARE(currentSlot(f), 2);
    QCOMPARE(pressed(f), QList<int>{2});

    // A pressed button stays pressed when clicked again; the slot is read again.
    f.write(slotName(2), "2, changed by another program");
    QTest::mouseClick(button(f, 2), Qt::LeftButton);
    QCOMPARE(pressed(f), QList<int>{2});
    QCOMPARE(note(f)->text(), QStringLiteral("2, changed by another program"));

    select(f, QStringLiteral("alt"), 5);
    select(f, QStringLiteral("action"), 4);
    QCOMPARE(currentSlot(f), 4);
    QCOMPARE(pressed(f), QList<int>{2});

    // The reload selects slot 1 the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(currentSlot(f), 1);
    QCOMPARE(pressed(f), QList<int>{2});

    // A mouse click on a slot without a file presses it; the old slot stays current.
    QFile::remove(f.path(slotName(5)));
    QTest::mouseClick(button(f, 5), Qt::LeftButton);
    QCOMPARE(pressed(f), QList<int>{5});
    QCOMPARE(currentSlot(f), 1);
}

void TestNoteSlots::failedSaveDirectory()
{
    WindowFixture f;
    f.write(slotName(2), "old");
    f.show();
    select(f, QStringLiteral("alt"), 2);
    QCOMPARE(currentSlot(f), 2);
    // A directory where the slot's file should be: the save fails, even for root.
    QVERIFY(QFile::remove(f.path(slotName(2))));
    QVERIFY(QDir(f.dir.path()).mkdir(slotName(2)));
    const QString logBefore = log(f);
    const QString line =
        writeErrorLine(platform::programFolder() + slotName(2), QStringLiteral("на месте файла папка"));
    QVERIFY(line.contains(f.dir.path() + QStringLiteral("/note2.mvk\"")));

    typeAtEnd(f, QStringLiteral("a"));
    QCOMPARE(logLinesAfter(logBefore, log(f)), QStringList{line});
    QCOMPARE(status(f), kNotice);
    typeAtEnd(f, QStringLiteral("b"));
    QCOMPARE(logLinesAfter(logBefore, log(f)), (QStringList{line, line}));

    // The text and the slot stay; the folder holds no leftovers; nothing else reports it.
    QCOMPARE(note(f)->text(), QStringLiteral("oldab"));
    QCOMPARE(currentSlot(f), 2);
    QVERIFY(QFileInfo(f.path(slotName(2))).isDir());
    QVERIFY(QDir(f.path(slotName(2))).isEmpty());
    QCOMPARE(pictureOf(f.dir.path()).keys(), (QStringList{slotName(1), slotName(2)}));
    QVERIFY(f.desktop.errors.isEmpty());

    // Once the directory is gone the next change saves again and logs nothing.
    QVERIFY(QDir(f.dir.path()).rmdir(slotName(2)));
    typeAtEnd(f, QStringLiteral("c"));
    QCOMPARE(f.read(slotName(2)), QByteArray("oldabc"));
    QCOMPARE(logLinesAfter(logBefore, log(f)).size(), 2);
}

void TestNoteSlots::failedSaveFileSizeLimit()
{
    WindowFixture f;
    f.write(slotName(3), "short text");
    f.show();
    select(f, QStringLiteral("alt"), 3);
    QCOMPARE(currentSlot(f), 3);
    const QString logBefore = log(f);
    const FolderPicture before = pictureOf(f.dir.path());

    {
        FileSizeLimit limit(32);
        QVERIFY(limit.isSet());
        note(f)->moveCursor(QTextCursor::End);
        note(f)->insertPlainText(QString(100, u'x'));
        QCoreApplication::sendPostedEvents();
    }

    // The old content whole, no temporary left, one line in the log.
    QCOMPARE(pictureOf(f.dir.path()), before);
    QCOMPARE(f.read(slotName(3)), QByteArray("short text"));
    const QString line =
        writeErrorLine(platform::programFolder() + slotName(3), QStringLiteral("файл больше допустимого размера"));
    QCOMPARE(logLinesAfter(logBefore, log(f)), QStringList{line});
    QCOMPARE(status(f), kNotice);
    QVERIFY(f.desktop.errors.isEmpty());

    // Without the limit the next change is saved whole.
    typeAtEnd(f, QStringLiteral("!"));
    QCOMPARE(f.read(slotName(3)), QByteArray("short text") + QByteArray(100, 'x') + '!');
}

void TestNoteSlots::unreadableSlotFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("Alt+3") << "alt";
}

void TestNoteSlots::unreadableSlotFile()
{
    QFETCH(QString, how);
    WindowFixture f;
    f.write(slotName(1), "first");
    f.write(slotName(3), "third");
    f.write(slotName(4), "fourth");
    f.desktop.unreadable.insert(slotName(3));
    f.show();
    const QString logBefore = log(f);

    select(f, how, 3);

    const QString full = platform::programFolder() + slotName(3);
    QCOMPARE(f.desktop.errors,
             QStringList{QStringLiteral("Cannot open file ") + full + QStringLiteral(" — нет прав доступа.")});
    QCOMPARE(currentSlot(f), 0);
    QCOMPARE(note(f)->text(), QStringLiteral("first"));
    QCOMPARE(log(f), logBefore);
    QCOMPARE(pressed(f), how == QLatin1String("mouse") ? QList<int>{3} : QList<int>());

    // No slot is current: changes are written nowhere.
    const FolderPicture before = pictureOf(f.dir.path());
    typeAtEnd(f, QStringLiteral("?"));
    QCOMPARE(pictureOf(f.dir.path()), before);

    // Until a selection reads a slot file again.
    select(f, QStringLiteral("alt"), 4);
    QCOMPARE(currentSlot(f), 4);
    QCOMPARE(note(f)->text(), QStringLiteral("fourth"));
    typeAtEnd(f, QStringLiteral("!"));
    QCOMPARE(f.read(slotName(4)), QByteArray("fourth!"));
}

void TestNoteSlots::slotFileCannotBeCreated()
{
    WindowFixture f;
    f.write(slotName(1), "first");
    f.show();
    // The program folder lies under a regular file: it cannot be created, even by root.
    f.write(QStringLiteral("afile"), "not a folder");
    const QString folder = f.path(QStringLiteral("afile/sub"));
    qputenv("MIRVAK_PROGRAM_FOLDER", QFile::encodeName(folder));
    QCOMPARE(platform::programFolder(), folder + u'/');
    const FolderPicture before = pictureOf(f.dir.path());

    select(f, QStringLiteral("alt"), 4);

    const QString full = folder + QStringLiteral("/note4.mvk");
    QCOMPARE(f.desktop.errors,
             QStringList{QStringLiteral("Cannot create file ") + full + QStringLiteral(" — часть пути — не папка.")});
    QCOMPARE(currentSlot(f), 1);
    QCOMPARE(note(f)->text(), QStringLiteral("first"));
    QCOMPARE(pictureOf(f.dir.path()), before);

    // A change now fails as a save does: one log line naming the unusable folder.
    const QString logBefore = log(f);
    typeAtEnd(f, QStringLiteral("!"));
    const QString line = writeErrorLine(folder + QStringLiteral("/note1.mvk"), QStringLiteral("часть пути — не папка"));
    QCOMPARE(logLinesAfter(logBefore, log(f)), QStringList{line});
    QCOMPARE(f.desktop.errors.size(), 1);
}

void TestNoteSlots::oddSlotFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("written"); // after "!" is typed at the end

    // A zero byte is shown as '?', and a file that holds one is never written over.
    QTest::newRow("zero byte inside the text")
        << QByteArray("ab\0cd\r\nef", 9) << "ab?cd\nef" << QByteArray("ab\0cd\r\nef", 9);
    QTest::newRow("zero byte first") << QByteArray("\0abc", 4) << "?abc" << QByteArray("\0abc", 4);
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << "a\nb\n" << QByteArray("a\r\nb\r\n!");
    QTest::newRow("lone LF") << QByteArray("a\nb") << "a\nb" << QByteArray("a\r\nb!");
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << "a\n\nb" << QByteArray("a\r\n\r\nb!");
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << "a\n\nb" << QByteArray("a\r\n\r\nb!");
    QTest::newRow("control and high bytes")
        << QByteArray("\x01\x02\x7f\x98\xff\t") << QStringLiteral("\u0001\u0002\u007f\u0098я\t")
        << QByteArray("\x01\x02\x7f\x98\xff\t!");
    QTest::newRow("Cyrillic in 1251") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2") << "Привет"
                                      << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2!");
}

void TestNoteSlots::oddSlotFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);

    WindowFixture f;
    f.write(slotName(2), bytes);
    f.show();
    select(f, QStringLiteral("alt"), 2);
    QCOMPARE(currentSlot(f), 2);
    QCOMPARE(note(f)->text(), shown);
    // Loading writes nothing back.
    QCOMPARE(f.read(slotName(2)), bytes);

    typeAtEnd(f, QStringLiteral("!"));
    QCOMPARE(f.read(slotName(2)), written);
    QVERIFY(f.desktop.errors.isEmpty());
}

void TestNoteSlots::identicalLoadWritesNothing()
{
    WindowFixture f;
    // Lone LF breaks: any write would turn them into CR LF.
    f.write(slotName(1), "same\ntext");
    f.write(slotName(2), "same\ntext");
    f.show();
    QCOMPARE(note(f)->text(), QStringLiteral("same\ntext"));
    const FolderPicture before = pictureOf(f.dir.path());
    QSignalSpy changed(note(f), &widgets::Memo::changed);

    select(f, QStringLiteral("alt"), 2);
    QCOMPARE(currentSlot(f), 2);
    select(f, QStringLiteral("mouse"), 1);
    QCOMPARE(currentSlot(f), 1);
    select(f, QStringLiteral("mouse"), 1);

    QCOMPARE(changed.count(), 0);
    QCOMPARE(pictureOf(f.dir.path()), before);
}

void TestNoteSlots::keyIsShownBeforeItIsSaved()
{
    WindowFixture f;
    f.write(slotName(1), "old");
    f.show();
    note(f)->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    FileAtEachFrame frames(note(f)->viewport(), f.path(slotName(1)));

    pressOnly(note(f), QStringLiteral("!"));
    // The key's handler has returned: the text has changed, the file not yet.
    QCOMPARE(note(f)->text(), QStringLiteral("old!"));
    QCOMPARE(f.read(slotName(1)), QByteArray("old"));
    QCoreApplication::sendPostedEvents();

    // The frame that shows the key was drawn while the file still held the old text;
    // the save followed it.
    QVERIFY(!frames.seen.isEmpty());
    QCOMPARE(frames.seen.first(), QByteArray("old"));
    QCOMPARE(f.read(slotName(1)), QByteArray("old!"));
}

void TestNoteSlots::burstOfKeysEndsWithTheLastText()
{
    WindowFixture f;
    f.write(slotName(1), "x");
    f.show();
    note(f)->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    FileAtEachFrame frames(note(f)->viewport(), f.path(slotName(1)));

    // The first key's save is waiting when the rest of the burst arrives, all read in one
    // go the way keys typed during a save are.
    pressOnly(note(f), QStringLiteral("a"));
    const QString burst = QStringLiteral("бвгдеж\nзи");
    for (const QChar c : burst) {
        const int key = c == u'\n' ? int(Qt::Key_Return) : int(Qt::Key_unknown);
        const QString text = c == u'\n' ? QStringLiteral("\r") : QString(c);
        QCoreApplication::postEvent(note(f), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(note(f), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    const QString last = QStringLiteral("xa") + burst;
    QCOMPARE(note(f)->text(), last);
    QCOMPARE(f.read(slotName(1)), cp1251(QStringLiteral("xaбвгдеж\r\nзи")));
    // Whenever a frame was drawn, the file held a text typed so far, never a later one
    // followed by an earlier one.
    qsizetype longest = 0;
    for (const QByteArray &seen : frames.seen) {
        const QString text = text::decode1251(seen).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QVERIFY2(last.startsWith(text), seen.constData());
        QVERIFY(text.size() >= longest);
        longest = text.size();
    }
    QVERIFY(f.desktop.errors.isEmpty());
}

void TestNoteSlots::waitingSaveGoesToItsOwnSlot_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("Alt+2") << "alt";
    QTest::newRow("F5") << "reload";
    QTest::newRow("window closed") << "close";
}

void TestNoteSlots::waitingSaveGoesToItsOwnSlot()
{
    QFETCH(QString, then);
    WindowFixture f;
    f.write(slotName(1), "one");
    f.write(slotName(2), "two");
    f.show();
    note(f)->moveCursor(QTextCursor::End);
    pressOnly(note(f), QStringLiteral("!"));
    QCOMPARE(f.read(slotName(1)), QByteArray("one"));

    if (then == QLatin1String("alt")) {
        select(f, QStringLiteral("action"), 2);
        QCOMPARE(note(f)->text(), QStringLiteral("two"));
    } else if (then == QLatin1String("reload")) {
        f.window->command(QStringLiteral("RESTART"))->trigger();
    } else {
        f.window.reset();
    }
    QCoreApplication::sendPostedEvents();
    // The change went into the slot it was typed in, and nowhere else.
    QCOMPARE(f.read(slotName(1)), QByteArray("one!"));
    QCOMPARE(f.read(slotName(2)), QByteArray("two"));
}

void TestNoteSlots::slotFileOverCapacity_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("Alt+3") << "alt";
}

void TestNoteSlots::slotFileOverCapacity()
{
    QFETCH(QString, how);
    WindowFixture f;
    f.write(slotName(1), "first");
    f.show();
    // One byte over the capacity, in short lines.
    const qsizetype capacity = note(f)->capacity();
    QCOMPARE(capacity, qsizetype(12) << 20); // 12 MiB
    QByteArray lines = QByteArray("0123456789abcd\r\n").repeated(capacity / 16);
    lines.append(QByteArray(capacity - lines.size(), 'x'));
    f.write(slotName(3), lines + 'x');
    const QString logBefore = log(f);

    select(f, how, 3);

    // The error box, the text as it was, and, as for any slot file that cannot be read,
    // no slot current; the file is left alone.
    QCOMPARE(f.desktop.errors, QStringList{QStringLiteral("Text exceeds memo capacity.")});
    QCOMPARE(note(f)->text(), QStringLiteral("first"));
    QCOMPARE(currentSlot(f), 0);
    QCOMPARE(QFileInfo(f.path(slotName(3))).size(), capacity + 1);
    QCOMPARE(log(f), logBefore);

    // One byte less loads.
    f.write(slotName(3), lines);
    select(f, QStringLiteral("action"), 3);
    QCOMPARE(f.desktop.errors.size(), 1);
    QCOMPARE(currentSlot(f), 3);
}

QTEST_MAIN(TestNoteSlots)
#include "tst_note_slots.moc"
