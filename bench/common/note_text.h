#pragma once
// The note the save and large-note benchmarks type into and load: the same text for the
// same arguments on every run, so figures of different runs compare.

#include <QString>

namespace bench {

// Mixed Russian and Latin words; with `lines`, lines of 40 to 100 characters, otherwise
// one line. The line file is exactly `bytes` long. `variant` changes one word near the
// middle, so that two variants differ but are the same size.
QString noteText(qsizetype bytes, bool lines = true, int variant = 0);

} // namespace bench
