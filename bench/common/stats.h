#pragma once
// Figures every benchmark reports: medians, and what one page fault costs on the machine
// (to turn a count of faults into time). Plain C++, for the benchmarks without Qt too.

#include <vector>

namespace bench {

// The median of values (the mean of the middle two for an even count); 0 when empty.
double median(std::vector<double> values);

// What one first touch of an anonymous page costs here, in microseconds: the median of
// five rounds over 32 MiB. 0 when the memory cannot be mapped.
double microsecondsPerFault();

} // namespace bench
