#pragma once
// The line-file bytes of a text document, kept in step with it. A note is saved on every
// key: encoding the whole text each time would cost as much as the text is long, so the
// mirror follows the document's change notifications and re-encodes only the changed
// range. Whatever it cannot place (a line separator, a lone CR or LF, a surrogate, U+0000,
// a report that does not add up) makes it encode the whole text again when next asked.

#include <QByteArray>
#include <QMetaObject>

#include <vector>

class QTextDocument;

namespace text {

class LineFileMirror {
public:
    // Follows document from now on. Connect it before anything else that listens to the
    // document's changes (an editor does too), so that the bytes are current when those
    // listeners run. A document without a layout gets its default one (without a layout a
    // document reports no changes). The mirror must not outlive the document.
    explicit LineFileMirror(QTextDocument *document);
    ~LineFileMirror();
    LineFileMirror(const LineFileMirror &) = delete;
    LineFileMirror &operator=(const LineFileMirror &) = delete;

    // The line-file bytes of the document's text, always equal to
    // lineFileBytes(document->toRawText()). The result shares the mirror's buffer; holding
    // it across an edit makes that edit copy it whole.
    QByteArray bytes() const;
    // The length of bytes(), without encoding anything when the bytes are current.
    qsizetype size() const;
    // True when the bytes are current and stand for exactly the text: equal bytes in a
    // file then mean an equal text. False while the text holds a character the code page
    // cannot hold (it is written as '?') or before anything encoded the text.
    bool exact() const { return m_valid && !m_foreign; }
    // Whether the document's text is the text of this canonical line file (see
    // canonicalLineFile): decided on the bytes, encoding the text first when needed.
    bool holds(const QByteArray &lineFile) const;
    // Takes lineFile as the bytes of the text that the document was just given, decoded
    // from it: nothing is encoded for it, neither now nor on the first keys after.
    void adopt(QByteArray lineFile);
    // How many times the whole text has been encoded; tests and the save benchmark read
    // it to see that typing stays incremental.
    int rebuilds() const { return m_rebuilds; }

private:
    void follow(int position, int removed, int added);
    void drop();
    void rebuild() const;
    void applySplices() const;

    QTextDocument *m_document;
    QMetaObject::Connection m_connection;
    // Encoded lazily: a document nobody saves never encodes anything.
    mutable QByteArray m_bytes;
    // Changes not yet made to m_bytes, in order (see follow), and its size once they are.
    struct Splice {
        qsizetype at;
        qsizetype removed;
        QByteArray bytes;
    };
    mutable std::vector<Splice> m_splices;
    mutable qsizetype m_size = 0;
    mutable bool m_valid = false;
    // The text holds a character that does not encode to exactly one byte on its own
    // (U+2028, CR, LF, a surrogate, U+0000): every change drops the bytes until a rebuild
    // finds the text regular again.
    mutable bool m_irregular = false;
    // The text holds a character the code page cannot hold: equal bytes then do not mean
    // an equal text.
    mutable bool m_foreign = false;
    mutable int m_rebuilds = 0;
    // The document's counts after the last change, to tell how many breaks it removed.
    int m_characters = 1;
    int m_blocks = 1;
};

} // namespace text
