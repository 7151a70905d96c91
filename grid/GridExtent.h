// Row heights (or column widths) kept within what the grid can scroll: it places rows and
// columns at 32-bit pixel positions, so their sizes must add up to less than that.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

// Where the sizes of all rows (or all columns) must end at most. The toolkit adds the label
// and the margin below the last row to the sum and converts it to scroll units, so a little
// room stays free.
constexpr std::int64_t kLargestExtent = std::numeric_limits<std::int32_t>::max() - (std::int64_t{1} << 20);

// A row taller than this shows nothing more a user can take in at once: about eight screens
// of 1,080 pixels. Taller rows get this height (never less than the common one).
constexpr int kTallestRow = 8192;

// `count` sizes: `common` for every index but those listed in `others` as (index, size),
// ascending by index.
struct ExtentSizes {
    int count = 0;
    int common = 0;
    std::vector<std::pair<int, int>> others;
};

// The sizes limited to `tallest` each (or to the common size when that is larger) and, when
// they still add up past `limit`, every one made equal: the largest size at which `count` of
// them fit (at least one pixel). Either way every index stays reachable.
ExtentSizes FitExtent(ExtentSizes sizes, int tallest = kTallestRow, std::int64_t limit = kLargestExtent);
