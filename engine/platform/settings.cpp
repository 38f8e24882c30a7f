/*
 * Loads the settings from a JSON object and answers lookups by name. load() gets the text from the
 * data folder and parse() fills the fields the lookups read. A member that is missing or of the
 * wrong type costs only itself: it keeps its default and the rest is still read. Text that is not
 * a JSON object fails as a whole, and load() then quarantines the file.
 */
#include "engine/platform/settings.h"

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace rf {

namespace {

using Json = nlohmann::json;

/// Copies the string members of the object `section` into `out`; anything else is logged
/// by member name only, as the values may be secret.
void readStrings(const Json& root, const char* section, std::string_view source,
                 std::map<std::string, std::string, std::less<>>& out) {
  auto it = root.find(section);
  if (it == root.end()) return;
  if (!it->is_object()) {
    log::error("settings: {}: \"{}\" is not an object; ignored", source, section);
    return;
  }
  for (const auto& [name, value] : it->items()) {
    if (value.is_string())
      out[name] = value.get<std::string>();
    else
      log::error("settings: {}: \"{}\".\"{}\" is not a string; ignored", source, section, name);
  }
}

// The object found replaces `out` completely; nothing is merged with what it held before.
void readObject(const Json& root, const char* member, std::string_view source, Json& out) {
  auto it = root.find(member);
  if (it == root.end()) return;
  if (it->is_object())
    out = *it;
  else
    log::error("settings: {}: \"{}\" is not an object; defaults used", source, member);
}

}  // namespace

Settings Settings::load(DataFolder& folder) {
  Settings s;
  DataFolder::ReadResult file = folder.read(kFile);
  // Having no file is a normal start, so nothing is quarantined.
  if (file.status == DataFolder::ReadResult::Status::Missing) {
    log::info("settings: no {}; defaults used", kFile);
    return s;
  }
  if (!file.ok() || !s.parse(file.data, kFile)) {
    folder.quarantine(kFile, "settings are not a readable JSON object; defaults used");
    s = Settings();
  }
  return s;
}

bool Settings::parse(std::string_view text, std::string_view source) {
  *this = Settings();
  // The last argument turns exceptions off; bad text gives a discarded value, tested next.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    log::error("settings: {} is not a JSON object", source);
    return false;
  }
  if (auto it = root.find("regionLookupUrl"); it != root.end()) {
    if (it->is_string())
      regionLookupUrl_ = it->get<std::string>();
    else
      log::error("settings: {}: \"regionLookupUrl\" is not a string; no lookup", source);
  }
  if (auto it = root.find("connectivity"); it != root.end()) {
    // A value that is not a string becomes "", which matches none of the accepted words and so is
    // logged. "platform" passes silently and leaves the default.
    const std::string value = it->is_string() ? it->get<std::string>() : std::string();
    if (value == "online" || value == "offline")
      connectivity_ = value;
    else if (value != "platform")
      log::error("settings: {}: \"connectivity\" is not \"online\", \"offline\" or \"platform\"; the system decides",
                 source);
  }
  readObject(root, "ads", source, ads_);
  readObject(root, "remoteConfig", source, remoteConfig_);
  readObject(root, "consent", source, consent_);
  readStrings(root, "keys", source, keys_);
  readStrings(root, "providers", source, providers_);
  readStrings(root, "urls", source, urls_);
  log::info("settings: read {} ({} keys set)", source, keys_.size());
  return true;
}

std::string Settings::provider(std::string_view service, std::string_view fallback) const {
  auto it = providers_.find(service);
  // The fallback is for a missing name only; a provider set to "" is answered as "".
  return it == providers_.end() ? std::string(fallback) : it->second;
}

std::string Settings::key(std::string_view name) const {
  auto it = keys_.find(name);
  // A missing key and one set to "" look the same to the caller.
  return it == keys_.end() ? std::string() : it->second;
}

std::string Settings::url(std::string_view name) const {
  auto it = urls_.find(name);
  return it == urls_.end() ? std::string() : it->second;
}

}  // namespace rf
