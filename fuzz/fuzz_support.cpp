/*
 * Gives each fuzzing process one scratch folder, emptied and recreated on every FreshScratch call,
 * and writes an input's bytes there under a chosen name.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <fstream>

namespace qvr::fuzz {

namespace fs = std::filesystem;

fs::path FreshScratch() {
  // Computed once and named by PID, so parallel fuzzing processes never share a folder.
  static const fs::path root =
      fs::temp_directory_path() / ("qvr_fuzz_" + std::to_string(::getpid()));
  std::error_code ec;
  // The error_code form keeps a missing folder, as on the first call, from throwing.
  fs::remove_all(root, ec);
  fs::create_directories(root);
  return root;
}

fs::path WriteInput(const fs::path& folder, const std::string& name, const uint8_t* data,
                    size_t size) {
  const fs::path p = folder / name;
  // Creates the parents so that names with folders, such as "exam/unik/s001.kat", can be written.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                           static_cast<std::streamsize>(size));
  return p;
}

}  // namespace qvr::fuzz
