#pragma once
// Whether the internet looks reachable, asked of the operating system without sending
// anything: on Linux, some interface other than the loopback has a route.

#include <string_view>

namespace rf {

/// Reads /proc/net/route; false when it cannot be read.
bool platformNetworkReachable();
/// The same test over the text of a routing table in /proc/net/route's format.
bool routeTableHasNonLoopbackRoute(std::string_view table);

}  // namespace rf
