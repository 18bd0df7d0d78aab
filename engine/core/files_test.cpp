#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "testsupport/alloc_meter.h"
#include "testsupport/full_disk.h"
#include "testsupport/odd_paths.h"

namespace qvr {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qvr_files_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Touch(const fs::path& p, const std::string& text = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path dir_;
};

TEST_F(FilesTest, FindsExistingPathsIgnoringCase) {
  Touch(dir_ / "Exam" / "unik" / "Full_katalog.txt");
  EXPECT_EQ(FindPathNoCase(dir_ / "exam" / "UNIK" / "full_katalog.txt"),
            dir_ / "Exam" / "unik" / "Full_katalog.txt");
  EXPECT_FALSE(FindPathNoCase(dir_ / "exam" / "nothing.txt").has_value());
  // A new file keeps the existing folder's spelling and its own name.
  EXPECT_EQ(ResolvePathNoCase(dir_ / "EXAM" / "katalog.txt"), dir_ / "Exam" / "katalog.txt");
  EXPECT_TRUE(ExistsNoCase(dir_ / "EXAM"));
}

TEST_F(FilesTest, AtomicWriteReplacesAndKeepsPermissions) {
  const fs::path f = dir_ / "katalog.txt";
  Touch(f, "old");
  ::chmod(f.c_str(), 0640);
  ASSERT_TRUE(WriteLinesAtomic(f, {"a", "b"}));
  EXPECT_EQ(ReadFileBytes(f), std::string("a\r\nb\r\n"));
  struct stat st {};
  ::stat(f.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Nothing is left behind beside the file.
  int count = 0;
  for (auto& e : fs::directory_iterator(dir_)) (void)e, ++count;
  EXPECT_EQ(count, 1);
}

TEST_F(FilesTest, FailedAtomicWriteLeavesNothingAndReportsIt) {
  EXPECT_FALSE(WriteFileAtomic(dir_ / "no_such_folder" / "x.txt", "data"));
  EXPECT_FALSE(ReadFileBytes(dir_ / "missing").has_value());
}

// A write that fails says which file and why, in the words of the system: a folder that
// is not there, a disk that takes no more bytes (the old file then stays as it was, and
// nothing is left beside it).
TEST_F(FilesTest, AFailedWriteNamesTheFileAndWhy) {
  std::string why = "left over";
  const fs::path nowhere = dir_ / "no_such_folder" / "x.txt";
  EXPECT_FALSE(WriteFileAtomic(nowhere, "data", DiskSync::Now, &why));
  EXPECT_EQ(why, "Cannot write \"" + nowhere.string() + "\": No such file or directory.");

  const fs::path f = dir_ / "score.has";
  Touch(f, "old");
  {
    testing::FullDisk full;
    EXPECT_FALSE(WriteLinesAtomic(f, {"new"}, DiskSync::Later, &why));
    PendingFile pending(f, "newer");
    EXPECT_FALSE(pending.Written());
    EXPECT_EQ(pending.Why(), why);
  }
  EXPECT_EQ(why, "Cannot write \"" + f.string() + "\": File too large.");
  EXPECT_EQ(ReadFileBytes(f), std::string("old"));
  int count = 0;
  for (auto& e : fs::directory_iterator(dir_)) (void)e, ++count;
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(WriteFileAtomic(f, "new", DiskSync::Now, &why));
  EXPECT_TRUE(why.empty()) << why;
}

// A file that already holds the bytes is left as it is, so writing it again asks nothing
// of a full disk; a file of other bytes, or a link, is written as ever.
TEST_F(FilesTest, AFileThatHoldsTheBytesAlreadyIsLeftAsItIs) {
  const fs::path f = dir_ / "keys.txt";
  ASSERT_TRUE(WriteLinesAtomic(f, {"image001.gif"}));
  struct stat before {};
  ::stat(f.c_str(), &before);
  const fs::path link = dir_ / "link.txt";
  fs::create_symlink(f, link);
  {
    testing::FullDisk full;
    EXPECT_TRUE(WriteLinesAtomic(f, {"image001.gif"}));
    EXPECT_FALSE(WriteLinesAtomic(f, {"image002.gif"}));
    // Same size, other bytes.
    EXPECT_FALSE(WriteLinesAtomic(f, {"image001.gix"}));
  }
  struct stat after {};
  ::stat(f.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFileBytes(f), std::string("image001.gif\r\n"));
  // Through a link with the same bytes the link is replaced by a file, as by any write.
  EXPECT_TRUE(WriteLinesAtomic(link, {"image001.gif"}));
  EXPECT_FALSE(fs::is_symlink(link));
}

// A write killed before its rename leaves its temporary file behind; a sweep of the folder
// removes it, but never the file of a write still pending, nor a file of the user's.
TEST_F(FilesTest, SweepRemovesOnlyTheTemporaryFilesOfEndedWrites) {
  const std::string stale = std::string(".katalog.txt") + kTempFileMark + "Ab12Cd";
  Touch(dir_ / stale, "half a catalogue");
  const std::vector<std::string> usersOwn = {
      ".notes.txt.backup1",                                   // a hidden file of the user's
      std::string("katalog.txt") + kTempFileMark + "Ab12Cd",  // not hidden
      std::string(".x") + kTempFileMark + "Ab12C",            // five characters
      std::string(".x") + kTempFileMark + "Ab12Cd.txt"};
  for (const std::string& name : usersOwn) Touch(dir_ / name);
  {
    // Another run writing the same folder at this moment.
    PendingFile live(dir_ / "Full_katalog.txt", "new");
    ASSERT_TRUE(live.Written());
    EXPECT_EQ(RemoveStaleTempFiles(dir_), 1);
    EXPECT_FALSE(fs::exists(dir_ / stale));
    EXPECT_TRUE(live.Commit());
  }
  EXPECT_EQ(ReadFileBytes(dir_ / "Full_katalog.txt"), std::string("new"));
  for (const std::string& name : usersOwn) EXPECT_TRUE(fs::exists(dir_ / name)) << name;
  // A pending file that is never committed leaves nothing behind.
  { PendingFile dropped(dir_ / "katalog.txt", "x"); }
  int count = 0;
  for (auto& e : fs::directory_iterator(dir_)) (void)e, ++count;
  EXPECT_EQ(count, static_cast<int>(usersOwn.size()) + 1);
  EXPECT_EQ(RemoveStaleTempFiles(dir_ / "missing"), 0);
}

TEST_F(FilesTest, ExeFolderFollowsQvrHome) {
  const char* old = std::getenv("QVR_HOME");
  std::string saved = old ? old : "";
  ::setenv("QVR_HOME", (dir_ / "home").c_str(), 1);
  EXPECT_EQ(ExeFolder(), dir_ / "home");
  EXPECT_TRUE(fs::is_directory(dir_ / "home"));
  Touch(dir_ / "home" / "rantai.txt");
  EXPECT_EQ(ShippedFile("rantai.txt"), dir_ / "home" / "rantai.txt");
  if (old) ::setenv("QVR_HOME", saved.c_str(), 1); else ::unsetenv("QVR_HOME");
}

// Whatever stands at a path where a file of each kind is expected, only a plain file within
// the kind's bound is read; anything else is refused at once, without waiting on a pipe or
// reading on from a device, with a message that names the file and says why.
TEST_F(FilesTest, OnlyPlainFilesWithinTheirKindsBoundAreRead) {
  for (const FileKindBound& kind : kFileKindBounds) {
    for (const testing::OddPathCase& odd : testing::kOddPaths) {
      SCOPED_TRACE(std::string(kind.Name) + ", " + odd.What);
      const fs::path path = dir_ / "odd" / "file.txt";
      ASSERT_TRUE(testing::MakeOddPath(path, odd.Kind, kind.Kind));
      std::string why, linesWhy;
      std::optional<std::string> bytes;
      std::optional<std::vector<std::string>> lines;
      long long peak = 0;
      ASSERT_TRUE(testing::ReturnsWithoutWaiting(
          [&] {
            peak = testing::PeakAllocatedBytes([&] {
              bytes = ReadFileBytes(path, kind.Kind, &why);
              lines = ReadLines(path, kind.Kind, &linesWhy);
            });
          },
          path));
      EXPECT_FALSE(bytes.has_value());
      EXPECT_FALSE(lines.has_value());
      EXPECT_NE(why.find("\"" + path.string() + "\""), std::string::npos) << why;
      EXPECT_NE(why.find(odd.Why), std::string::npos) << why;
      EXPECT_EQ(linesWhy, why);
      EXPECT_EQ(CheckFileToRead(path, kind.Kind), why);
      EXPECT_LT(peak, 64 << 10) << "bytes held at once";
    }
  }
  // The bound is named in the message; a file of exactly the bound is read whole.
  const fs::path request = dir_ / "a.req";
  ASSERT_TRUE(testing::MakeOddPath(request, testing::OddPath::OverBound, FileKind::Request));
  std::string why;
  EXPECT_FALSE(ReadFileBytes(request, FileKind::Request, &why));
  EXPECT_EQ(why, "Cannot read \"" + request.string() +
                     "\": it is larger than 1 MB, the most that a request file may hold.");
  fs::resize_file(request, BoundOf(FileKind::Request).MaxBytes);
  const auto whole = ReadFileBytes(request, FileKind::Request, &why);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->size(), BoundOf(FileKind::Request).MaxBytes);
  EXPECT_TRUE(why.empty());
  EXPECT_TRUE(CheckFileToRead(request, FileKind::Request).empty());
  // A link to a plain file is followed.
  Touch(dir_ / "real.txt", "a\rb\r\nc");
  fs::create_symlink(dir_ / "real.txt", dir_ / "link.txt");
  EXPECT_EQ(ReadLines(dir_ / "link.txt", FileKind::Settings), (std::vector<std::string>{"a", "b", "c"}));
  // Nothing at the path is no reason to speak of: the caller decides.
  why = "left over";
  EXPECT_FALSE(ReadFileBytes(dir_ / "missing.txt", FileKind::Settings, &why));
  EXPECT_TRUE(why.empty());
  EXPECT_FALSE(ReadFileBytes(dir_ / "missing" / "in" / "folder.txt", FileKind::Settings, &why));
  EXPECT_TRUE(why.empty());
  EXPECT_NE(CheckFileToRead(dir_ / "missing.txt", FileKind::Settings).find("it does not exist"),
            std::string::npos);
  // A file that cannot be opened says what the system said.
  if (::geteuid() != 0) {
    Touch(dir_ / "locked.txt");
    ::chmod((dir_ / "locked.txt").c_str(), 0);
    EXPECT_FALSE(ReadFileBytes(dir_ / "locked.txt", FileKind::Settings, &why));
    EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
  }
}

// Whatever stands at a path, asking what it is never throws: a link to nothing or a link
// loop answers no to every question but whether a name is there, with a message that
// names the path and says why; anything that can be looked at answers plainly, and asked
// for a folder, what is there instead is named.
TEST_F(FilesTest, AskingWhatIsAtAPathNeverThrows) {
  struct Answer {
    testing::OddPath kind;
    bool exists, folder, plainFile;
    const char* why;        // what the message says; empty when there is none
    const char* notFolder;  // what IsFolder says besides; empty when the same
  } answers[] = {
      {testing::OddPath::Folder, true, true, false, "", ""},
      {testing::OddPath::Pipe, true, false, false, "", "it is a pipe, not a folder."},
      {testing::OddPath::DeviceLink, true, false, false, "", "it is a device, not a folder."},
      {testing::OddPath::BrokenLink, false, false, false, "which does not exist", ""},
      {testing::OddPath::LinkLoop, false, false, false, "it is a link loop", ""},
      {testing::OddPath::OverBound, true, false, true, "", "it is a file, not a folder."},
  };
  for (const Answer& a : answers) {
    const fs::path path = dir_ / "odd" / "file.txt";
    ASSERT_TRUE(testing::MakeOddPath(path, a.kind, FileKind::Settings));
    SCOPED_TRACE(path.string() + " made as case " + std::to_string(static_cast<int>(a.kind)));
    std::string exists = "left over", folder = "left over", plain = "left over";
    EXPECT_EQ(PathExists(path, &exists), a.exists);
    EXPECT_EQ(IsFolder(path, &folder), a.folder);
    EXPECT_EQ(IsPlainFile(path, &plain), a.plainFile);
    EXPECT_TRUE(NameExists(path));
    EXPECT_EQ(plain, exists);
    if (*a.notFolder)
      EXPECT_EQ(folder, "\"" + path.string() + "\" cannot be used: " + a.notFolder);
    else
      EXPECT_EQ(folder, exists);
    if (*a.why) {
      EXPECT_EQ(exists.rfind("\"" + path.string() + "\" cannot be used: ", 0), 0u) << exists;
      EXPECT_NE(exists.find(a.why), std::string::npos) << exists;
    } else {
      EXPECT_TRUE(exists.empty()) << exists;
    }
  }
  std::string why = "left over";
  EXPECT_FALSE(PathExists(dir_ / "missing" / "file.txt", &why));
  EXPECT_TRUE(why.empty());
  EXPECT_FALSE(NameExists(dir_ / "missing" / "file.txt"));
}

TEST(Files, SafeFileNames) {
  EXPECT_EQ(SafeFileName("Q_1-a.gif"), "Q_1-a.gif");
  EXPECT_EQ(SafeFileName("../../etc/passwd"), ".._.._etc_passwd");
  EXPECT_EQ(SafeFileName(".."), "__");
  EXPECT_EQ(SafeFileName(""), "_");
  EXPECT_EQ(SafeFileName("a b\\c:d"), "a_b_c_d");
  EXPECT_EQ(BaseNameNoExt("/x/y/scan001.GIF"), "scan001");
  EXPECT_EQ(UpperExt("/x/y/scan001.jpeg"), ".JPEG");
}

}  // namespace
}  // namespace qvr
