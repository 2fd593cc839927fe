// Day counts: the program's dates and times are days since 1899-12-30 with
// the time of day as the fraction, in local time. Profiles keep their dates
// and durations this way, and the file model turns file times into it.
#pragma once

#include <cstdint>
#include <ctime>

// The day count of a moment, in local time.
double DaysFromTime(std::time_t time);
// The day count of the present moment.
double DaysNow();

// A duration in days as whole seconds, truncated toward zero. A duration
// made of whole seconds gives them back exactly, although its day fraction
// is not exact in floating point.
std::int64_t WholeSeconds(double days);
