#pragma once
// A batch to read: a copy of the bundled sample template in a folder, with sheets drawn into
// its batch folder as a scanner would leave them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/files.h"
#include "testsupport/sheet_drawer.h"

namespace qvr::testsupport {

// The sample template as `dir`/exam.qvr with n sheets image001.gif ... in its batch folder
// `dir`/exam, sheet i with ID "1000<i>" and its first ten answers ABCDEABCDE, drawn at
// 150 dpi with a noise of its own; the template's path. Whether the copy could be written is
// checked. Templates are drawn with their texts only once a QGuiApplication exists.
inline std::filesystem::path DrawSampleBatch(const std::filesystem::path& dir, int n) {
  const std::filesystem::path tpl = dir / "exam.qvr";
  EXPECT_TRUE(WriteFileAtomic(tpl, *ReadFileBytes(std::filesystem::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr")));
  std::filesystem::create_directories(dir / "exam");
  for (int i = 0; i < n; ++i) {
    SheetMarks marks;
    marks.Answers("ID", "1000" + std::to_string(i)).Answers("J1", "ABCDEABCDE");
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = static_cast<unsigned>(i + 1);
    DrawTestSheetFile(tpl, marks, scan, dir / "exam" / ("image00" + std::to_string(i + 1) + ".gif"));
  }
  return tpl;
}

}  // namespace qvr::testsupport
