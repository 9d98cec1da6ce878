#pragma once
// A 64-bit fingerprint of a file's bytes: what a page keeps of the text it last loaded or
// wrote, to tell later whether the file on disk still holds it without keeping a copy of
// the text. Not a cryptographic hash: it tells accidental changes apart (any change of a
// byte, a length, an order), at the speed of reading memory, so that taking it on every
// keystroke's save of a large note costs little next to the write.

#include <QByteArrayView>
#include <QtGlobal>

namespace text {

quint64 fingerprint(QByteArrayView bytes);

} // namespace text
