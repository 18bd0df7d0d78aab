#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/files.h"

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
