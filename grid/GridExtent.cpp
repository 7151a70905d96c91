// Limiting row heights and column widths so that their sum stays within the grid's reach.
#include "GridExtent.h"

#include <algorithm>

namespace {

std::int64_t Total(const ExtentSizes& sizes)
{
    std::int64_t total = static_cast<std::int64_t>(sizes.count - static_cast<int>(sizes.others.size())) * sizes.common;
    for (const auto& other : sizes.others)
        total += other.second;
    return total;
}

}  // namespace

ExtentSizes FitExtent(ExtentSizes sizes, int tallest, std::int64_t limit)
{
    if (sizes.count <= 0)
        return sizes;
    const int largest = std::max(tallest, sizes.common);
    for (auto& other : sizes.others)
        other.second = std::min(other.second, largest);
    sizes.others.erase(std::remove_if(sizes.others.begin(), sizes.others.end(),
                                      [&](const auto& other) { return other.second == sizes.common; }),
                       sizes.others.end());
    if (Total(sizes) <= limit)
        return sizes;
    // Even at their common size there are too many: all get the size at which they fit.
    sizes.common = static_cast<int>(std::max<std::int64_t>(1, limit / sizes.count));
    sizes.others.clear();
    return sizes;
}
