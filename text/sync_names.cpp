#include "text/sync_names.h"

#include <QRegularExpression>

namespace text {

namespace {

// A file name split at its last dot; a dot that begins the name starts no extension.
struct Parts {
    QString stem;
    QString extension; // with its dot, or empty
};

Parts split(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0)
        return {fileName, {}};
    return {fileName.left(dot), fileName.mid(dot)};
}

constexpr qsizetype kMaxNameBytes = 255;

// The forms of conflict files, as patterns around the original's escaped stem (%1) and
// extension (%2).
struct ConflictForm {
    const char *pattern;
    SyncEntry kind;
};

const ConflictForm kConflictForms[] = {
    // Syncthing: a conflict of a conflict repeats the middle part.
    {R"(^%1(\.sync-conflict-\d{8}-\d{6}-[A-Z0-9]{7})+%2$)", SyncEntry::EngineConflict},
    // Nextcloud, ownCloud and Dropbox: a note in brackets before the extension; Dropbox
    // puts the user's name into it.
    {R"(^%1 \([^()]*(?i:conflict)[^()]*\)%2$)", SyncEntry::EngineConflict},
    {R"(^%1_conflict-\d{8}-\d{6}%2$)", SyncEntry::EngineConflict},
    {R"(^%1\.conflict-\d{4}-\d{2}-\d{2}-\d{6}(-\d+)?%2$)", SyncEntry::OwnConflict},
};

bool isEngineTemporary(const QString &entry)
{
    static const QStringList exact = {
        u".stfolder"_qs, u".stversions"_qs,   u".stignore"_qs,      u".owncloudsync.log"_qs,
        u".dropbox"_qs,  u".dropbox.attr"_qs, u".dropbox.cache"_qs,
    };
    if (exact.contains(entry) || entry.startsWith(u".syncthing.") || entry.startsWith(u"~syncthing~"))
        return true;
    static const QRegularExpression patterns(QStringLiteral(R"(^(\..+\.~[0-9a-f]+|\._?sync_.*\.db.*)$)"));
    return patterns.match(entry).hasMatch();
}

} // namespace

QString conflictCopyName(const QString &fileName, const QDateTime &when, int counter)
{
    const Parts parts = split(fileName);
    QString middle = QStringLiteral(".conflict-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    if (counter > 0)
        middle += u'-' + QString::number(counter + 1);
    QString stem = parts.stem;
    while (!stem.isEmpty() && (stem + middle + parts.extension).toUtf8().size() > kMaxNameBytes)
        stem.chop(stem.size() >= 2 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem + middle + parts.extension;
}

SyncEntry classifySyncEntry(const QString &entry, const QStringList &ownNames, QString *original)
{
    if (isEngineTemporary(entry))
        return SyncEntry::EngineTemporary;
    if (ownNames.contains(entry))
        return SyncEntry::Other;
    for (const QString &own : ownNames) {
        const Parts parts = split(own);
        // A cheap test first: every form begins with the stem and ends in the extension.
        if (own.isEmpty() || !entry.startsWith(parts.stem) || !entry.endsWith(parts.extension))
            continue;
        for (const ConflictForm &form : kConflictForms) {
            const QRegularExpression pattern(
                QString::fromLatin1(form.pattern)
                    .arg(QRegularExpression::escape(parts.stem), QRegularExpression::escape(parts.extension)));
            if (pattern.match(entry).hasMatch()) {
                if (original)
                    *original = own;
                return form.kind;
            }
        }
    }
    return SyncEntry::Other;
}

QList<EngineConflict> engineConflicts(const QStringList &entries, const QStringList &ownNames)
{
    QList<EngineConflict> found;
    for (const QString &entry : entries) {
        QString original;
        if (classifySyncEntry(entry, ownNames, &original) == SyncEntry::EngineConflict)
            found.append({entry, original});
    }
    return found;
}

} // namespace text
