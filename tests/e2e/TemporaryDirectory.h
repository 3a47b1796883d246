// A fresh directory under the system's temporary directory, removed with all it holds.
#pragma once

#include <filesystem>
#include <string>

namespace lightstring::e2e {

class TemporaryDirectory {
 public:
  // Creates <tmp>/<prefix>-XXXXXX; throws std::runtime_error when it cannot.
  explicit TemporaryDirectory(const std::string& prefix = "lightstring-e2e");
  ~TemporaryDirectory();

  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace lightstring::e2e
