#include "base/u_boundededitdistance.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/u_asciicase.h"
#include "base/u_bwfunc.h"
#include "base/u_bwunicode.h"

namespace {

// Unit-cost edit distance limited to the diagonal band |i - j| <= tolerance,
// stopping as soon as a whole row exceeds it. Cells outside the band can only
// hold values above the tolerance, so the decision equals the full table's.
bool WithinBandedDistance(std::string_view a, std::string_view b, std::int32_t tolerance)
{
    const std::int32_t n = static_cast<std::int32_t>(a.size());
    const std::int32_t m = static_cast<std::int32_t>(b.size());
    if (std::abs(n - m) > tolerance)
        return false;
    const std::int32_t beyond = tolerance + 1;
    // Words are short: two rows on the stack, the heap only for long texts.
    constexpr std::int32_t kStackRow = 64;
    std::int32_t stackRows[2][kStackRow];
    std::vector<std::int32_t> heapRows;
    std::int32_t* previous = stackRows[0];
    std::int32_t* current = stackRows[1];
    if (m + 1 > kStackRow) {
        heapRows.resize(2 * (static_cast<std::size_t>(m) + 1));
        previous = heapRows.data();
        current = previous + m + 1;
    }
    std::fill(previous, previous + m + 1, beyond);
    std::fill(current, current + m + 1, beyond);
    for (std::int32_t j = 0; j <= std::min(m, tolerance); ++j)
        previous[j] = j;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t from = std::max(1, i - tolerance), to = std::min(m, i + tolerance);
        // Cells this row reads outside its band must read as beyond; the
        // right edge never held a value, the left one may hold a stale one.
        current[from - 1] = from == 1 && i <= tolerance ? i : beyond;
        std::int32_t rowMinimum = current[from - 1];
        for (std::int32_t j = from; j <= to; ++j) {
            const std::int32_t step = AsciiUpper(a[i - 1]) == AsciiUpper(b[j - 1]) ? 0 : 1;
            const std::int32_t cell = std::min({previous[j - 1] + step, current[j - 1] + 1,
                                                previous[j] + 1, beyond});
            current[j] = cell;
            rowMinimum = std::min(rowMinimum, cell);
        }
        if (rowMinimum > tolerance)
            return false;
        std::swap(previous, current);
    }
    return previous[m] <= tolerance;
}

}  // namespace

// The distance is that of what lies between the common start and end, and
// for one edit that is at most one character on each side.
bool WithinAsciiDistance(std::string_view a, std::string_view b, std::int32_t tolerance)
{
    if (std::abs(static_cast<std::int64_t>(a.size()) - static_cast<std::int64_t>(b.size())) > tolerance)
        return false;
    auto same = [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); };
    while (!a.empty() && !b.empty() && same(a.front(), b.front())) {
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    while (!a.empty() && !b.empty() && same(a.back(), b.back())) {
        a.remove_suffix(1);
        b.remove_suffix(1);
    }
    if (a.empty() || b.empty())
        return static_cast<std::int64_t>(std::max(a.size(), b.size())) <= tolerance;
    if (tolerance == 1)
        return a.size() == 1 && b.size() == 1;
    return WithinBandedDistance(a, b, tolerance);
}

bool WithinEditDistance(std::string_view a, std::string_view b, std::int32_t tolerance)
{
    if (tolerance < 0)
        return false;
    if (a == b)
        return true;
    if (IsAsciiText(a) && IsAsciiText(b))
        return WithinAsciiDistance(a, b, tolerance);
    return EditDistance(a, b, 1, 1, 1) <= tolerance;
}
