#pragma once
// A line file read into a memo: the seam between the memo, which only edits, and the
// file layer, which reads.

#include <QString>

namespace widgets {

class Memo;

// Loads the named line file into memo like Memo::loadLineFile: one change when the text
// differs, none when it is the same. Throws Error("Cannot open file <name>") when the file
// cannot be read and Error("Text exceeds memo capacity") when it is larger than the
// memo's capacity, judged by its size before anything is read; the text stays as it was.
void loadMemoFile(Memo &memo, const QString &name);

} // namespace widgets
