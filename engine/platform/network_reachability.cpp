/*
 * Looks for a route on an interface other than "lo" by reading the kernel's IPv4 routing table
 * whole and testing it line by line as text.
 */
#include "engine/platform/network_reachability.h"

#include <fstream>
#include <sstream>
#include <string>

namespace rf {

bool routeTableHasNonLoopbackRoute(std::string_view table) {
  std::istringstream in{std::string(table)};
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) {  // "Iface Destination Gateway ..."
      header = false;
      continue;
    }
    std::istringstream fields(line);
    std::string iface, destination;
    // A blank or one-word line is skipped, not taken for a route.
    if (!(fields >> iface >> destination)) continue;
    if (iface != "lo") return true;
  }
  return false;
}

bool platformNetworkReachable() {
  std::ifstream f("/proc/net/route");
  if (!f) return false;
  std::ostringstream all;
  all << f.rdbuf();
  return routeTableHasNonLoopbackRoute(all.str());
}

}  // namespace rf
