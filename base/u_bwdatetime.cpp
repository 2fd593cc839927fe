#include "base/u_bwdatetime.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Far beyond any date or duration the program meets, and well inside what
// the integer conversions hold.
constexpr double kLongestDays = 1e7;
constexpr double kLongestSeconds = kLongestDays * kSecondsPerDay;

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar
// (H. Hinnant's civil-date algorithm).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

const std::int64_t kDayZero = DaysFromCivil(1899, 12, 30);

}  // namespace

double DaysFromTime(std::time_t time)
{
    std::tm local{};
    ::localtime_r(&time, &local);
    const std::int64_t day = DaysFromCivil(local.tm_year + 1900LL, local.tm_mon + 1LL, local.tm_mday);
    const int seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return static_cast<double>(day - kDayZero) + seconds / kSecondsPerDay;
}

double DaysNow()
{
    return DaysFromTime(std::time(nullptr));
}

std::int64_t WholeSeconds(double days)
{
    if (!std::isfinite(days))
        return 0;
    const double seconds = std::clamp(days * kSecondsPerDay, -kLongestSeconds, kLongestSeconds);
    // A product that lies a rounding error below a whole second is that
    // second, not the one before it.
    const double nearest = std::round(seconds);
    if (std::fabs(seconds - nearest) < 1e-6)
        return static_cast<std::int64_t>(nearest);
    return static_cast<std::int64_t>(std::trunc(seconds));
}
