#pragma once
// Roads that write a file, each taken with that file refused: by the disk (full) or by a
// folder standing where the file goes. Each must show one message that names the file and
// says the system's reason, and leave what was there before: the older file's bytes, the
// folder with what it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "testsupport/full_disk.h"
#include "testsupport/odd_paths.h"

namespace qvr::testing {

enum class Refusal { FullDisk, FolderInItsPlace };

struct RefusedRoad {
  const char* road;  // what the user does, in words
  Refusal refusal;
  std::filesystem::path file;  // the file the road writes
  std::function<void()> take;  // takes the road and closes every window it opened
};

// Takes each road with its file refused, messages (what the user was told) emptied before,
// and checks what they were told and what was left. The full disk of a road is disk, which
// the road may end early (to close what it opened with room again). The folder in the file's
// place, and the file, are removed after each road.
inline void ExpectEachRefusedWithItsReason(const std::vector<RefusedRoad>& roads, std::vector<std::string>& messages,
                                           std::optional<FullDisk>& disk) {
  namespace fs = std::filesystem;
  for (const RefusedRoad& road : roads) {
    const bool full = road.refusal == Refusal::FullDisk;
    SCOPED_TRACE(std::string(road.road) + (full ? " on a full disk" : " with a folder in the file's place"));
    const std::optional<std::string> before = ReadFileBytes(road.file);
    if (!full) {
      ASSERT_TRUE(MakeOddPath(road.file, OddPath::Folder, FileKind::Catalogue));
    }
    messages.clear();
    if (full) disk.emplace();
    road.take();
    disk.reset();
    EXPECT_EQ(messages, std::vector<std::string>{"Cannot write \"" + road.file.string() + "\": " +
                                                 (full ? "File too large" : "Is a directory") + "."});
    if (full) {
      EXPECT_EQ(ReadFileBytes(road.file), before);
    } else {
      EXPECT_TRUE(fs::is_directory(road.file / "inside"));
    }
    std::error_code ec;
    fs::remove_all(road.file, ec);
  }
}

}  // namespace qvr::testing
