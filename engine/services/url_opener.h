#pragma once
// Opens an address in the system's browser or store client: https only, and the opener
// program is started directly with the address as its one argument (no shell, so nothing in
// the address is ever interpreted). The program is a setting ("xdg-open" by default).

#include <string>
#include <string_view>
#include <vector>

namespace rf {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Answers false (logged) for an address that is not https or when nothing started.
  virtual bool open(std::string_view url) = 0;
};

/// An https address of printable ASCII: no spaces, control characters or raw non-ASCII bytes.
bool httpsOnlyUrl(std::string_view url);

class SystemUrlOpener : public UrlOpener {
 public:
  explicit SystemUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  bool open(std::string_view url) override;
  const std::string& program() const { return program_; }

 private:
  std::string program_;
};

}  // namespace rf
