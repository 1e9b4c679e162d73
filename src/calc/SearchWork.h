#pragma once
// The steps the calculation's searches by depth take: each node of a search tree visited,
// each point a depth order hands over, each outline segment met at a depth. A test bounds
// the steps a long record takes by its length, which a loaded machine does not change as
// it changes the time. Counted per thread: runs on other threads do not add to it.
#include <cstddef>

inline thread_local std::size_t DepthSearchSteps = 0;
