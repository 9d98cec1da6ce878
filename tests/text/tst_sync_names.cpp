// The names a synced notes folder holds: Mirvak's conflict copies, and the sync engines'
// conflict files and temporaries, told apart from Mirvak's own files.

#include "text/sync_names.h"

#include <QTest>

using text::SyncEntry;

// Registers the enum with Qt's meta-type system, so QTest::addColumn<SyncEntry> and QFETCH can
// carry it through the test table.
Q_DECLARE_METATYPE(text::SyncEntry)

namespace {

// The folder's own names, given to classifySyncEntry and engineConflicts. Only conflicts whose
// original is in this list count. The list includes a space, brackets with a plus, a name with no
// extension, and HELP.hlp, which ends LOGO HELP.hlp, so each matching rule meets a hard case.
const QStringList kOwnNames = {
    u"note1.mvk"_qs,     u"note2.mvk"_qs,        u"note3.mvk"_qs, u"note4.mvk"_qs,  u"note5.mvk"_qs,
    u"NOTE.mvk"_qs,      u"LINKS.mvk"_qs,        u"ORG.mvk"_qs,   u"ALARMS.mvk"_qs, u"HELP.hlp"_qs,
    u"LOGO HELP.hlp"_qs, u"[work] (a+b).mvk"_qs, u"README"_qs,
};

// The fixed local moment stamped into every expected copy name as year-month-day-hhmmss, so the
// expected strings can be written out in full.
const QDateTime kMoment(QDate(2026, 12, 18), QTime(13, 45, 1));

} // namespace

class SyncNamesTest : public QObject {
    Q_OBJECT

private slots:
    void conflictCopyName_data();
    void conflictCopyName();
    void longNameFitsTheFileSystem();
    void copiesAreKnownAsOurs();
    void classify_data();
    void classify();
    void engineConflictsOfAFolder();
};

void SyncNamesTest::conflictCopyName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("expected");

    // Counter 0 adds no suffix: the stamp goes between the stem and the last extension.
    QTest::newRow("note") << u"note1.mvk"_qs << kMoment << 0 << u"note1.conflict-2026-12-18-134501.mvk"_qs;
    // The suffix is the counter plus one, so counter 1 gives -2 and counter 9 gives -10. The
    // unsuffixed first copy counts as number one.
    QTest::newRow("second copy of a moment")
        << u"note1.mvk"_qs << kMoment << 1 << u"note1.conflict-2026-12-18-134501-2.mvk"_qs;
    QTest::newRow("tenth copy of a moment")
        << u"note1.mvk"_qs << kMoment << 9 << u"note1.conflict-2026-12-18-134501-10.mvk"_qs;
    QTest::newRow("space in the name") << u"LOGO HELP.hlp"_qs << kMoment << 0
                                       << u"LOGO HELP.conflict-2026-12-18-134501.hlp"_qs;
    QTest::newRow("no extension") << u"README"_qs << kMoment << 0 << u"README.conflict-2026-12-18-134501"_qs;
    // A leading dot starts the name rather than an extension, so the stamp goes after the whole
    // name.
    QTest::newRow("hidden file: its dot is no extension")
        << u".notes"_qs << kMoment << 0 << u".notes.conflict-2026-12-18-134501"_qs;
    // Only the text after the last dot is the extension; the earlier .tar stays part of the stem.
    QTest::newRow("two extensions: the last one stays last")
        << u"notes.tar.gz"_qs << kMoment << 0 << u"notes.tar.conflict-2026-12-18-134501.gz"_qs;
    QTest::newRow("Cyrillic name") << u"заметки.mvk"_qs << kMoment << 0 << u"заметки.conflict-2026-12-18-134501.mvk"_qs;
    // Month, day, hours, minutes and seconds are zero-padded to two digits, so 0:07:09 becomes
    // 000709.
    QTest::newRow("midnight, one-digit fields") << u"ORG.mvk"_qs << QDateTime(QDate(2027, 1, 5), QTime(0, 7, 9)) << 0
                                                << u"ORG.conflict-2027-01-05-000709.mvk"_qs;
}

void SyncNamesTest::conflictCopyName()
{
    QFETCH(QString, fileName);
    QFETCH(QDateTime, when);
    QFETCH(int, counter);
    QFETCH(QString, expected);
    QCOMPARE(text::conflictCopyName(fileName, when, counter), expected);
}

void SyncNamesTest::longNameFitsTheFileSystem()
{
    // 200 two-byte letters: the stem gives way, the date and the extension stay.
    const QString stem(200, QChar(0x044F));
    // Each of the 200 letters takes two bytes in UTF-8, so the 400-byte stem alone passes the
    // 255-byte limit and must be shortened. Counter 3 yields the -4 suffix.
    const QString copy = text::conflictCopyName(stem + u".mvk"_qs, kMoment, 3);
    QVERIFY2(copy.toUtf8().size() <= 255, qPrintable(QString::number(copy.toUtf8().size())));
    // Trimming goes by whole two-byte letters, so the result may land one byte under the limit,
    // but no lower.
    QVERIFY(copy.toUtf8().size() >= 254);
    QVERIFY(copy.endsWith(u".conflict-2026-12-18-134501-4.mvk"_qs));
    // The cut is taken from the end of the stem, so its start is kept.
    QVERIFY(copy.startsWith(stem.left(100)));

    // A letter outside the basic plane is never cut in half.
    const QString wide = QString(60, QChar(0x0430)) + QString::fromUcs4(U"\U0001F600").repeated(40) + u".mvk"_qs;
    // The 60 two-byte letters (120 bytes) plus 40 four-byte emoji (160 bytes) overflow the limit
    // inside the emoji run. Each emoji is a UTF-16 surrogate pair, and isValidUtf16 fails if a
    // pair is split. The counter argument is left to its default here.
    const QString shortened = text::conflictCopyName(wide, kMoment);
    QVERIFY(shortened.toUtf8().size() <= 255);
    QVERIFY(shortened.isValidUtf16());
}

void SyncNamesTest::copiesAreKnownAsOurs()
{
    // Every copy name is new: none of Mirvak's names, none an engine's, and known as a copy
    // of the file it came from.
    for (const QString &own : kOwnNames) {
        // Counters 0, 1 and 12 cover the plain stamp, the first suffix and a two-digit suffix
        // (-13).
        for (int counter : {0, 1, 12}) {
            const QString copy = text::conflictCopyName(own, kMoment, counter);
            QVERIFY2(!kOwnNames.contains(copy), qPrintable(copy));
            QString original;
            // The copy must come back as the program's own conflict, with its original written
            // through the out parameter, so the naming is undone for every name in kOwnNames.
            QCOMPARE(text::classifySyncEntry(copy, kOwnNames, &original), SyncEntry::OwnConflict);
            QCOMPARE(original, own);
        }
    }
}

// Rows give an entry name, its expected kind and its original. An empty original means the row
// checks none.
void SyncNamesTest::classify_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<SyncEntry>("kind");
    QTest::addColumn<QString>("original");

    const auto engine = SyncEntry::EngineConflict;
    const auto temporary = SyncEntry::EngineTemporary;
    const auto other = SyncEntry::Other;

    // Neither an own file nor an unrelated file is any kind of conflict.
    QTest::newRow("our own file") << u"note1.mvk"_qs << other << QString();
    QTest::newRow("another file") << u"shopping.txt"_qs << other << QString();

    // The sync-conflict form: the stem, .sync-conflict-, an eight-digit date, a six-digit time and
    // a seven-character id, then the original's extension.
    QTest::newRow("Syncthing") << u"note1.sync-conflict-20261218-134501-ABCDEF7.mvk"_qs << engine << u"note1.mvk"_qs;
    QTest::newRow("Syncthing, space in the name")
        << u"LOGO HELP.sync-conflict-20261218-134501-Q2W3E4R.hlp"_qs << engine << u"LOGO HELP.hlp"_qs;
    // Where one own name ends another, the stem must pick exactly HELP.hlp, not LOGO HELP.hlp.
    QTest::newRow("Syncthing, the shorter name inside a longer one")
        << u"HELP.sync-conflict-20261218-134501-Q2W3E4R.hlp"_qs << engine << u"HELP.hlp"_qs;
    // A conflict of a conflict traces back to the first-level original.
    QTest::newRow("Syncthing, conflict of a conflict")
        << u"ORG.sync-conflict-20261218-134501-ABCDEF7.sync-conflict-20261219-080000-ZZZZZZ2.mvk"_qs << engine
        << u"ORG.mvk"_qs;
    QTest::newRow("Syncthing, no extension")
        << u"README.sync-conflict-20261218-134501-ABCDEF7"_qs << engine << u"README"_qs;
    QTest::newRow("Syncthing, brackets and plus in the name")
        << u"[work] (a+b).sync-conflict-20261218-134501-ABCDEF7.mvk"_qs << engine << u"[work] (a+b).mvk"_qs;
    // The extension must be the original's; note1.txt is not an own name.
    QTest::newRow("Syncthing, other extension")
        << u"note1.sync-conflict-20261218-134501-ABCDEF7.txt"_qs << other << QString();
    // The date field is checked for its exact digit count, so seven digits fail.
    QTest::newRow("Syncthing, date one digit short")
        << u"note1.sync-conflict-2026121-134501-ABCDEF7.mvk"_qs << other << QString();
    // The name is well formed, but note6.mvk isn't in the list, so the entry is Other.
    QTest::newRow("Syncthing, not one of our files")
        << u"note6.sync-conflict-20261218-134501-ABCDEF7.mvk"_qs << other << QString();
    // Stems are compared with case, so Note1 doesn't match note1.
    QTest::newRow("Syncthing, stem in other case")
        << u"Note1.sync-conflict-20261218-134501-ABCDEF7.mvk"_qs << other << QString();
    // The own name's characters are matched literally, so a stem that a pattern reading of a+b
    // would accept is not taken for [work] (a+b).
    QTest::newRow("Syncthing, regex letters of the name taken literally")
        << u"[work] (aab).sync-conflict-20261218-134501-ABCDEF7.mvk"_qs << other << QString();

    // The bracketed form: a space, then (conflicted copy date time) before the extension.
    QTest::newRow("Nextcloud") << u"note1 (conflicted copy 2026-12-18 134501).mvk"_qs << engine << u"note1.mvk"_qs;
    // The bracket words match regardless of case.
    QTest::newRow("Nextcloud, capitals") << u"note1 (Conflicted Copy 2026-12-18 134501).mvk"_qs << engine
                                         << u"note1.mvk"_qs;
    // Here the bracket words follow a person's name in the possessive, and the bracket holds only
    // a date.
    QTest::newRow("Dropbox") << u"ORG (Anna's conflicted copy 2026-12-18).mvk"_qs << engine << u"ORG.mvk"_qs;
    QTest::newRow("Dropbox, case conflict") << u"LINKS (Case Conflict).mvk"_qs << engine << u"LINKS.mvk"_qs;
    QTest::newRow("Dropbox, space in the name")
        << u"LOGO HELP (Anna's conflicted copy 2026-12-18).hlp"_qs << engine << u"LOGO HELP.hlp"_qs;
    // The underscore form: _conflict- with the date and time joined straight onto the stem.
    QTest::newRow("older ownCloud") << u"ALARMS_conflict-20261218-134501.mvk"_qs << engine << u"ALARMS.mvk"_qs;
    // Brackets after a stem are not enough; their words must be one of the conflict forms.
    QTest::newRow("a copy the user made") << u"note1 (copy).mvk"_qs << other << QString();
    // The original would be note1.txt, which isn't an own name.
    QTest::newRow("brackets of another file") << u"note1 (conflicted copy).txt"_qs << other << QString();

    // The program's own stamped copy is OwnConflict, not EngineConflict, and still reports its
    // original.
    QTest::newRow("ours") << u"note1.conflict-2026-12-18-134501.mvk"_qs << SyncEntry::OwnConflict << u"note1.mvk"_qs;
    QTest::newRow("ours, second of a moment")
        << u"note1.conflict-2026-12-18-134501-2.mvk"_qs << SyncEntry::OwnConflict << u"note1.mvk"_qs;
    // The own form needs the time field; a date alone gives Other.
    QTest::newRow("ours, no time") << u"note1.conflict-2026-12-18.mvk"_qs << other << QString();

    // Temporaries and bookkeeping files report no original, so these rows leave the out value
    // unchecked.
    QTest::newRow("Syncthing temporary") << u".syncthing.note1.mvk.tmp"_qs << temporary << QString();
    QTest::newRow("Syncthing temporary, Windows form") << u"~syncthing~note1.mvk.tmp"_qs << temporary << QString();
    // A save's temporary with the same prefix and .tmp ending is a temporary too.
    QTest::newRow("our own save's temporary")
        << u"~syncthing~note1.mvk.saving-0123456789abcdef.tmp"_qs << temporary << QString();
    QTest::newRow("Syncthing folder marker") << u".stfolder"_qs << temporary << QString();
    QTest::newRow("Syncthing versions") << u".stversions"_qs << temporary << QString();
    QTest::newRow("Syncthing ignore list") << u".stignore"_qs << temporary << QString();
    // A dot-prefixed partial download ends in .~ and a hex id.
    QTest::newRow("Nextcloud partial download") << u".note1.mvk.~1a2b3c"_qs << temporary << QString();
    QTest::newRow("Nextcloud journal") << u"._sync_0123abcd.db"_qs << temporary << QString();
    QTest::newRow("Nextcloud journal log") << u".sync_0123abcd.db-wal"_qs << temporary << QString();
    QTest::newRow("Dropbox cache") << u".dropbox.cache"_qs << temporary << QString();
    // Without its leading dot, the marker name is an ordinary file.
    QTest::newRow("a name like a marker, without its dot") << u"stfolder"_qs << other << QString();
    QTest::newRow("a name with the engine's name") << u"syncthing.mvk"_qs << other << QString();
}

void SyncNamesTest::classify()
{
    QFETCH(QString, entry);
    QFETCH(SyncEntry, kind);
    QFETCH(QString, original);
    // Preset to a marker value, so a row that expects an original fails if the call writes
    // nothing.
    QString found = u"(untouched)"_qs;
    QCOMPARE(text::classifySyncEntry(entry, kOwnNames, &found), kind);
    // Only rows that name an original check it. For Other and temporary rows, this test doesn't
    // fix what the out value holds.
    if (!original.isEmpty())
        QCOMPARE(found, original);
    // The call without the out pointer must give the same kind, which exercises the
    // default-argument path.
    QCOMPARE(text::classifySyncEntry(entry, kOwnNames), kind);
}

void SyncNamesTest::engineConflictsOfAFolder()
{
    // The listing mixes a marker, an own file, an engine conflict, an own conflict, a temporary, a
    // second engine conflict and an unrelated name.
    const QStringList entries = {
        u".stfolder"_qs,
        u"note1.mvk"_qs,
        u"note1.sync-conflict-20261218-134501-ABCDEF7.mvk"_qs,
        u"note1.conflict-2026-12-18-134501.mvk"_qs,
        u".syncthing.note2.mvk.tmp"_qs,
        u"LINKS (conflicted copy 2026-12-18 134501).mvk"_qs,
        u"mirvak"_qs,
    };
    // Only the two engine conflicts come back, each paired with its original and in listing order.
    const QList<text::EngineConflict> expected = {
        {u"note1.sync-conflict-20261218-134501-ABCDEF7.mvk"_qs, u"note1.mvk"_qs},
        {u"LINKS (conflicted copy 2026-12-18 134501).mvk"_qs, u"LINKS.mvk"_qs},
    };
    QCOMPARE(text::engineConflicts(entries, kOwnNames), expected);
    // With no own names, no entry has an original, so nothing is reported.
    QVERIFY(text::engineConflicts(entries, {}).isEmpty());
}

// Runs the tests with a non-GUI application object, since nothing here creates widgets.
QTEST_GUILESS_MAIN(SyncNamesTest)
#include "tst_sync_names.moc"
