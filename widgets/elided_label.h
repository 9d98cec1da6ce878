#pragma once
// A label that keeps its place in a row of fixed parts: its text never widens it (nor the
// window), and a text longer than the label is drawn cut, ending in an ellipsis. The
// label's text() stays the whole text.

#include <QString>

class QLabel;

namespace widgets {

// The label takes the width its layout gives it, whatever its text.
void elideLabel(QLabel *label);

// What the label draws at its present width: the whole text, or its cut form.
QString shownText(const QLabel *label);

} // namespace widgets
