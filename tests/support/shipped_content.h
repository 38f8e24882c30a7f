#pragma once
// The shipped content as the tests sweep it.

#include <vector>

namespace rf::testing {

/// The level ids of the shipped levels, in id order, read from the file names under
/// content/levels so that a new level is swept as soon as it is added.
std::vector<int> shippedLevelIds();

}  // namespace rf::testing
