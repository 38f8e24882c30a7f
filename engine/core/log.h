#pragma once
// The debug log: plain lines and error lines, nothing more.

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace rf::log {

enum class Kind { Plain, Error };

using Sink = std::function<void(Kind, std::string_view)>;

void write(Kind kind, std::string_view line);
/// Replaces where lines go (stderr by default); an empty sink restores it.
void setSink(Sink sink);

template <class... A>
void info(fmt::format_string<A...> f, A&&... args) {
  write(Kind::Plain, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void error(fmt::format_string<A...> f, A&&... args) {
  write(Kind::Error, fmt::format(f, std::forward<A>(args)...));
}

}  // namespace rf::log
