// Protected designs, checked with the unzip program: one bare entry, the password, three
// wrong passwords, hostile entry names and a user's own zip file beside the design.
#include <gtest/gtest.h>

#include <minizip/zip.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "designer/file/protecteddesign.h"
#include "engine/core/files.h"
#include "testsupport/alloc_meter.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  const fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "protected" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Runs a command and returns its standard output; status gets the exit code.
std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* f = popen((command + " 2>/dev/null").c_str(), "r");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  const int rc = pclose(f);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

const char* kDesign = "[Global]\r\nElement=J001,\r\n[J001]\r\ntype=0\r\ncol=5\r\nrow=5\r\n";

// An archive written by hand, for entry names the designer never writes.
void WriteZip(const fs::path& zip, const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zf = zipOpen64(zip.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  for (const auto& [name, content] : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, 6, 0),
              ZIP_OK);
    zipWriteInFileInZip(zf, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(zf);
  }
  zipClose(zf, nullptr);
}

std::function<std::optional<std::string>(int)> Passwords(std::vector<std::string> given, int* asked) {
  return [given, asked](int attempt) -> std::optional<std::string> {
    ++*asked;
    if (attempt > static_cast<int>(given.size())) return std::nullopt;
    return given[static_cast<size_t>(attempt - 1)];
  };
}

TEST(ProtectedDesign, OneBareEntryReadByUnzipWithThePassword) {
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  const fs::path dir = Folder("unzip");
  const fs::path design = dir / "exam[2].qvr";
  Write(design, kDesign);
  Write(dir / "exam[2].zip", "my own zip");
  std::string error;
  ASSERT_TRUE(WriteProtectedDesign(design, "pw", &error)) << error;
  const fs::path archive = dir / "exam[2].qvrx";
  ASSERT_TRUE(fs::exists(archive));
  int status = 0;
  const std::string listing = Shell("unzip -Z1 " + Quote(archive), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(listing, "exam[2].qvr\n");
  EXPECT_EQ(Shell("unzip -p -P pw " + Quote(archive), &status), kDesign);
  EXPECT_EQ(status, 0);
  Shell("unzip -p -P wrong " + Quote(archive), &status);
  EXPECT_NE(status, 0);
  // Nothing else was left beside the design; the user's zip is untouched.
  EXPECT_EQ(ReadFileBytes(dir / "exam[2].zip"), "my own zip");
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 3);

  // An archive made by another zip program with a password opens too.
  if (std::system("zip -v >/dev/null 2>&1") == 0) {
    const fs::path made = Folder("unzip_other");
    Write(made / "sheet.qvr", kDesign);
    Shell("cd " + Quote(made) + " && zip -q -P other sheet.qvrx sheet.qvr && rm sheet.qvr", &status);
    std::string content;
    ASSERT_EQ(ReadProtectedDesign(made / "sheet.qvrx",
                                  [&](int) -> std::optional<std::string> { return "other"; },
                                  &content, &error),
              ProtectedRead::Opened)
        << error;
    EXPECT_EQ(content, kDesign);
  }

  // Without a password any zip tool opens it.
  ASSERT_TRUE(WriteProtectedDesign(design, "", &error)) << error;
  EXPECT_EQ(Shell("unzip -p " + Quote(archive), &status), kDesign);
  EXPECT_EQ(status, 0);
}

TEST(ProtectedDesign, ReadsTheDesignBackOnlyWithTheRightPassword) {
  const fs::path dir = Folder("read");
  const fs::path design = dir / "exam.qvr";
  Write(design, kDesign);
  ASSERT_TRUE(WriteProtectedDesign(design, "secret"));
  const fs::path other = Folder("read_elsewhere");
  fs::copy_file(dir / "exam.qvrx", other / "exam.qvrx");
  Write(other / "exam.zip", "someone's zip");

  // Three wrong passwords: given up. Cancel: nothing either. Reading never writes.
  int asked = 0;
  std::string content = "untouched", error;
  EXPECT_EQ(ReadProtectedDesign(other / "exam.qvrx", Passwords({"a", "b", "c", "secret"}, &asked),
                                &content, &error),
            ProtectedRead::Failed);
  EXPECT_EQ(asked, kPasswordTries);
  EXPECT_FALSE(error.empty());
  asked = 0;
  EXPECT_EQ(ReadProtectedDesign(other / "exam.qvrx", Passwords({}, &asked), &content, &error),
            ProtectedRead::Cancelled);
  EXPECT_EQ(content, "untouched");
  // The right one on the second try.
  asked = 0;
  ASSERT_EQ(ReadProtectedDesign(other / "exam.qvrx", Passwords({"x", "secret"}, &asked), &content,
                                &error),
            ProtectedRead::Opened)
      << error;
  EXPECT_EQ(content, kDesign);
  EXPECT_EQ(ReadFileBytes(other / "exam.zip"), "someone's zip");
  int files = 0;
  for (const auto& e : fs::directory_iterator(other)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2) << "the archive and the user's zip";
}

// The design read from an archive goes beside it under the archive's name; a different
// file of that name is replaced only when the user says so.
TEST(ProtectedDesign, ADifferentDesignOfTheSameNameIsReplacedOnlyWhenTheUserSaysSo) {
  const struct {
    const char* name;
    const char* there;  // the file beside the archive before, nullptr: none
    bool takenFirstNewName;
    ExistingDesign answer;
    ProtectedRead result;
    const char* written;  // the file that gets the design, nullptr: none
    bool asked;
  } cases[] = {
      {"no file", nullptr, false, ExistingDesign::Cancel, ProtectedRead::Opened, "exam.qvr", false},
      {"the same design", kDesign, false, ExistingDesign::Cancel, ProtectedRead::Opened, "exam.qvr", false},
      {"replace", "my edits", false, ExistingDesign::Replace, ProtectedRead::Opened, "exam.qvr", true},
      {"new name", "my edits", false, ExistingDesign::KeepAndUseNewName, ProtectedRead::Opened,
       "exam_1.qvr", true},
      {"next new name", "my edits", true, ExistingDesign::KeepAndUseNewName, ProtectedRead::Opened,
       "exam_2.qvr", true},
      {"cancel", "my edits", false, ExistingDesign::Cancel, ProtectedRead::Cancelled, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = Folder("place");
    Write(dir / "exam.qvrx", "the archive");
    if (c.there) Write(dir / "exam.qvr", c.there);
    if (c.takenFirstNewName) Write(dir / "exam_1.qvr", "another");
    std::vector<std::pair<fs::path, fs::path>> questions;
    fs::path opened;
    std::string error;
    EXPECT_EQ(PlaceProtectedDesign(
                  dir / "exam.qvrx", kDesign,
                  [&](const fs::path& existing, const fs::path& newName) {
                    questions.emplace_back(existing, newName);
                    return c.answer;
                  },
                  &opened, &error),
              c.result)
        << error;
    ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(questions[0].first, dir / "exam.qvr");
      EXPECT_EQ(questions[0].second, dir / (c.takenFirstNewName ? "exam_2.qvr" : "exam_1.qvr"));
    }
    if (c.written) {
      EXPECT_EQ(opened, dir / c.written);
      EXPECT_EQ(ReadFileBytes(dir / c.written), kDesign);
    }
    // What was there stays unless it was to be replaced.
    if (c.there && c.answer != ExistingDesign::Replace) {
      EXPECT_EQ(ReadFileBytes(dir / "exam.qvr"), c.there);
    }
    if (c.takenFirstNewName) {
      EXPECT_EQ(ReadFileBytes(dir / "exam_1.qvr"), "another");
    }
    if (!c.written) {
      EXPECT_FALSE(fs::exists(dir / "exam_1.qvr"));
    }
  }
}

TEST(ProtectedDesign, OnlyTheDesignEntryIsTakenAndOnlyBesideTheArchive) {
  const fs::path root = Folder("hostile");
  const fs::path dir = root / "inside";
  fs::create_directories(dir);
  // An entry that climbs out of the folder, and more entries besides it.
  WriteZip(dir / "exam.qvrx", {{"readme.txt", "hello"}, {"../x.qvr", kDesign}, {"/tmp/y.qvr", "y"}});
  int asked = 0;
  std::string content, error;
  ASSERT_EQ(ReadProtectedDesign(dir / "exam.qvrx", Passwords({}, &asked), &content, &error),
            ProtectedRead::Opened)
      << error;
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(content, kDesign);
  fs::path opened;
  ASSERT_EQ(PlaceProtectedDesign(dir / "exam.qvrx", content, {}, &opened, &error),
            ProtectedRead::Opened);
  EXPECT_EQ(opened, dir / "exam.qvr");
  EXPECT_EQ(ReadFileBytes(dir / "exam.qvr"), kDesign);
  EXPECT_FALSE(fs::exists(root / "x.qvr"));
  EXPECT_FALSE(fs::exists(dir / "readme.txt"));
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);

  // A renamed archive opens its own design under the archive's name.
  fs::rename(dir / "exam.qvrx", dir / "final.qvrx");
  ASSERT_EQ(PlaceProtectedDesign(dir / "final.qvrx", content, {}, &opened, &error),
            ProtectedRead::Opened);
  EXPECT_EQ(ReadFileBytes(dir / "final.qvr"), kDesign);

  // Not an archive, or an archive without a design: a message.
  Write(dir / "text.qvrx", "not a zip");
  EXPECT_EQ(ReadProtectedDesign(dir / "text.qvrx", Passwords({}, &asked), &content, &error),
            ProtectedRead::Failed);
  EXPECT_NE(error.find("text.qvrx"), std::string::npos);
  WriteZip(dir / "none.qvrx", {{"readme.txt", "hello"}});
  EXPECT_EQ(ReadProtectedDesign(dir / "none.qvrx", Passwords({}, &asked), &content, &error),
            ProtectedRead::Failed);
}

TEST(ProtectedDesign, OfferedPasswordComesFromTheSettingWithTheDeveloperMarker) {
  const fs::path dir = Folder("offered");
  EXPECT_EQ(OfferedPassword(dir, "qvre.dev"), "");
  Write(dir / "qvre.dev", "");
  EXPECT_EQ(OfferedPassword(dir, "qvre.dev"), "tevor");
  Write(dir / "qvre.ini", "[Protection]\r\nOfferedPassword=team\r\n");
  EXPECT_EQ(OfferedPassword(dir, "qvre.dev"), "team");
}

// The bytes of an archive with the uncompressed size its central directory declares for
// the first entry replaced.
std::string WithDeclaredSize(std::string zip, uint32_t size) {
  const size_t at = zip.find("PK\1\2");
  if (at == std::string::npos) return zip;
  for (int i = 0; i < 4; ++i) zip[at + 24 + static_cast<size_t>(i)] = static_cast<char>(size >> (8 * i));
  return zip;
}

// Archives made to hurt: a design entry whose name could be no file name is refused, long
// names of other entries are passed over, and an entry larger than any design, declared or
// when inflated, is refused with no more memory held than a small multiple of the archive.
TEST(ProtectedDesign, DamagedNamesAndHugeEntriesAreRefusedSafely) {
  const fs::path dir = Folder("huge");
  int asked = 0;
  std::string content, error;
  const struct {
    const char* archive;
    std::string designEntry;
    bool opened;
  } names[] = {
      {"long.qvrx", std::string(1020, 'n') + ".qvr", false},
      {"control.qvrx", "ex\tam.qvr", false},
      {"longest.qvrx", std::string(251, 'n') + ".qvr", true},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(c.archive);
    WriteZip(dir / c.archive, {{std::string(1100, 'x') + ".txt", "x"}, {c.designEntry, kDesign}});
    content.clear();
    error.clear();
    EXPECT_EQ(ReadProtectedDesign(dir / c.archive, Passwords({}, &asked), &content, &error),
              c.opened ? ProtectedRead::Opened : ProtectedRead::Failed);
    if (c.opened) {
      EXPECT_EQ(content, kDesign) << error;
    } else {
      EXPECT_EQ(error, (dir / c.archive).string() +
                           " is damaged: the name of its design entry is no file name");
      EXPECT_TRUE(content.empty());
    }
  }

  const std::string zeros((64u << 20) + 1, '\0');
  WriteZip(dir / "big.qvrx", {{"big.qvr", zeros}});
  WriteZip(dir / "bomb.qvrx", {{"bomb.qvr", std::string(8u << 20, '\0')}});
  ASSERT_TRUE(WriteFileAtomic(dir / "bomb.qvrx", WithDeclaredSize(*ReadFileBytes(dir / "bomb.qvrx"), 100)));
  const struct {
    const char* archive;
    const char* message;
  } cases[] = {
      {"big.qvrx", "holds a design of more than 64 MB; it is not opened"},
      {"bomb.qvrx", "is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    const fs::path archive = dir / c.archive;
    const auto size = static_cast<long long>(fs::file_size(archive));
    ProtectedRead read = ProtectedRead::Opened;
    const long long peak = testing::PeakAllocatedBytes(
        [&] { read = ReadProtectedDesign(archive, Passwords({}, &asked), &content, &error); });
    EXPECT_EQ(read, ProtectedRead::Failed);
    EXPECT_EQ(error, archive.string() + " " + c.message);
    EXPECT_LT(peak, 8 * size + (1 << 20)) << "bytes held at once";
  }
}

}  // namespace
}  // namespace qvr
