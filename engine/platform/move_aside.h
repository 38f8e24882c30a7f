#pragma once
// Moving a damaged file out of the way without ever overwriting anything: shared by the
// data folder and the key-value store. Internal to the platform layer.

#include <filesystem>
#include <optional>
#include <string>

namespace rf::platform {

/// "YYYYMMDD-HHMMSS" of the local time now.
std::string corruptStamp();

/// Renames `file` to "<file>.corrupt-<stamp>", or "<file>.corrupt-<stamp>-<n>" (n = 2, 3,
/// ...) when that name is taken. Never replaces an existing file. Answers the new path, or
/// nothing (with errno-style detail in `error`) when the file could not be moved.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string* error = nullptr);

/// Renames `from` to `to` only when `to` does not exist yet.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int* err = nullptr);

/// fsync of the folder holding a just-renamed entry, so the rename itself is durable.
bool syncFolder(const std::filesystem::path& folder);

}  // namespace rf::platform
