#include "InputOrder.h"
#include <algorithm>
#include <functional>

std::optional<std::size_t> DeeperThanBaseCorner(const SideInput& s)
{
    const auto deepest = std::max_element(s.ZB.begin(), s.ZB.end());
    if (*deepest > s.ZB.back())
        return std::size_t(deepest - s.ZB.begin());
    return std::nullopt;
}

std::optional<FlowLineSlip> FlowLineSlipOf(const SideInput& s, float level)
{
    // The first point whose depth is less than the one before it.
    const auto rise = std::adjacent_find(s.ZST.begin(), s.ZST.end(), std::greater<float>());
    if (rise != s.ZST.end())
        return FlowLineSlip{FlowLineRule::Descends, std::size_t(rise - s.ZST.begin()) + 1};
    if (s.ZST.front() < level)
        return FlowLineSlip{FlowLineRule::StartsInWater, 0};
    if (s.ZST.back() != s.ZB.back() || s.XST.back() != s.XB.back())
        return FlowLineSlip{FlowLineRule::EndsAtBaseCorner, s.ZST.size() - 1};
    return std::nullopt;
}
