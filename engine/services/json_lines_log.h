#pragma once
// A record file of one JSON object per line, appended to in the data folder: what the
// desktop's analytics and attribution providers keep instead of sending anything. A line
// is written whole (one write of the full line) so a crash leaves at most a torn last line.

#include <string>

#include <nlohmann/json.hpp>

namespace rf {

class DataFolder;

class JsonLinesLog {
 public:
  /// `folder` must outlive the log; `name` is a file name inside it.
  JsonLinesLog(DataFolder& folder, std::string name);

  /// Appends `record` as one line; false (logged once) when the file cannot be written.
  bool append(const nlohmann::ordered_json& record);
  const std::string& name() const { return name_; }
  int written() const { return written_; }

 private:
  DataFolder& folder_;
  std::string name_;
  int written_ = 0;
  bool failedOnce_ = false;
};

}  // namespace rf
