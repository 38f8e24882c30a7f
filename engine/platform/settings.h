#pragma once
// Deployment settings of one installation: "settings.json" in the data folder. It holds what
// differs between builds and machines rather than between players: service addresses, the
// local providers' behaviour, remote-configuration values and the SDK keys and ad ids.
// A missing file means every default; a file that cannot be read as a JSON object is moved
// aside (".corrupt-<time>") and the defaults are used. Members of the wrong type are logged
// by name and keep their default. Key values are never written to the log.
//
//   {"regionLookupUrl": "https://geo.example/country", "connectivity": "offline", "ads": {"fill": false},
//    "remoteConfig": {"game_time_show_ad": "60"}, "keys": {"adAppKey": "..."}}

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rf {

class DataFolder;

class Settings {
 public:
  /// The file's name inside the data folder.
  static constexpr const char* kFile = "settings.json";

  /// Every default: no lookup address, empty sections, no keys.
  Settings() = default;
  /// Reads the folder's file as described above; never fails.
  static Settings load(DataFolder& folder);
  /// Reads `text` as the file's content; `source` names it in log lines. Answers false
  /// (with every default) when it is not a JSON object.
  bool parse(std::string_view text, std::string_view source = kFile);

  /// The connectivity check's answer forced by "connectivity": "online" or "offline"; empty
  /// (also for "platform" and any value not understood) asks the operating system.
  const std::string& connectivity() const { return connectivity_; }
  /// The country-lookup address; empty means no request is made.
  const std::string& regionLookupUrl() const { return regionLookupUrl_; }
  /// The local ad provider's behaviour (an object, possibly empty).
  const nlohmann::json& ads() const { return ads_; }
  /// The consent provider's behaviour (an object, possibly empty).
  const nlohmann::json& consent() const { return consent_; }
  /// Remote-configuration entries (an object, possibly empty).
  const nlohmann::json& remoteConfig() const { return remoteConfig_; }
  /// Which provider serves a service ("ads", "gameServices", ...): the string member
  /// "providers"."<service>", else `fallback`.
  std::string provider(std::string_view service, std::string_view fallback) const;
  /// An SDK key or ad id from "keys"; empty when not set. Never log the answer.
  std::string key(std::string_view name) const;
  /// How many keys are set (for a log line that must not show them).
  size_t keyCount() const { return keys_.size(); }
  /// The address the store page, sharing or cross-promotion open ("urls"."<name>").
  std::string url(std::string_view name) const;

 private:
  std::string regionLookupUrl_;
  std::string connectivity_;
  nlohmann::json ads_ = nlohmann::json::object();
  nlohmann::json remoteConfig_ = nlohmann::json::object();
  nlohmann::json consent_ = nlohmann::json::object();
  std::map<std::string, std::string, std::less<>> keys_;
  std::map<std::string, std::string, std::less<>> providers_;
  std::map<std::string, std::string, std::less<>> urls_;
};

}  // namespace rf
