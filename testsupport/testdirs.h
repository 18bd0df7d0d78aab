#pragma once
// Scratch folders for tests. Each test program runs with a temporary folder of its own
// (set by the build), so names only need to be unique within one program.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace qvr {

// A fresh, empty folder of that name in the temporary folder.
inline std::filesystem::path FreshTestDir(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir;
}

// A uniquely named scratch folder that is removed again when the object goes.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = FreshTestDir("qvr_" + std::to_string(rd()) + "_" + std::to_string(rd()));
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace qvr
