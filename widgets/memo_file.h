#pragma once
// A line file read into a memo: the seam between the memo, which only edits, and the
// file layer, which reads.

#include <QByteArray>
#include <QString>

namespace widgets {

class Memo;

// Loads the named line file into memo like Memo::loadLineFile: one change when the text
// differs, none when it is the same. Throws Error("Cannot open file <name>") when the file
// cannot be read and Error("Text exceeds memo capacity") when it is larger than the
// memo's capacity, judged by its size before anything is read; the text stays as it was.
void loadMemoFile(Memo &memo, const QString &name);

// loadMemoFile in two halves, for a memo that is made later than the file is read (a page
// whose form waits for its first show). readMemoFile reads the file now and refuses it
// with loadMemoFile's errors, judged against a memo's default capacities; it returns the
// file's canonical line-file bytes. loadMemoBytes gives them to the memo once it exists,
// as Memo::loadLineFile, which then has nothing left to refuse.
QByteArray readMemoFile(const QString &name);
void loadMemoBytes(Memo &memo, QByteArray bytes);

} // namespace widgets
