#pragma once
// Shared by the fuzz targets: quiet logging and an engine that knows every component
// the game's content may name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace rf {
class Engine;
}

namespace rf::fuzz {

/// Drops every log line: the readers log what they refuse, and a fuzzer feeds them
/// millions of refusals.
void silenceLog();
/// A fresh engine with the render, audio and game components registered, as at start-up.
std::unique_ptr<Engine> registeredEngine();
/// A folder of this process under the temporary folder, made once per `name`; targets
/// that need files keep them there. Removed when the process exits normally.
std::filesystem::path tempFolder(std::string_view name);
inline std::string_view text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace rf::fuzz
