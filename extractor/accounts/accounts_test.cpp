/*
 * Tests the rights check, the account file's line format, password hashing, and how LoadUsers
 * creates and reads the account file. Each file test works in its own TempDir, and files are
 * written with WriteBytes so their line endings stay exactly as given.
 */
#include "extractor/accounts/accounts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/core/files.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// Binary mode keeps "\r\n" and a lone "\n" as given, so each test sets the exact bytes.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

TEST(Rights, NumbersFollowTheListAndHasRightReadsTheRightsString) {
  struct Case {
    std::string rights;
    std::string name;
    bool granted;
  };
  // A right is granted when its number's digit is in the rights string: in "013", Edit is 2 and
  // absent, while Extract is 3 and present.
  const Case cases[] = {
      {"012345", "Read", true},    {"012345", "Print", true},  {"012345", "Edit", true},
      {"012345", "Extract", true}, {"012345", "Scan", true},   {"012345", "Final", true},
      {"013", "Edit", false},      {"013", "Extract", true},   {"013", "Print", true},
      {"", "Read", false},         {"5", "Final", true},       {"5", "Scan", false},
      // Names outside the list, or in another case, are no right at all.
      {"012345", "edit", false},   {"012345", "Delete", false}, {"012345", "", false},
  };
  for (const Case& c : cases) {
    UserAccounts pass;
    pass.RightsString = c.rights;
    EXPECT_EQ(pass.HasRight(c.name), c.granted) << c.rights << " " << c.name;
  }
  EXPECT_EQ(RightNumber("Read"), 0);
  EXPECT_EQ(RightNumber("Final"), 5);
  EXPECT_EQ(RightNumber("Nothing"), -1);
}

TEST(Rights, TheDefaultUserHoldsEveryRight) {
  UserAccounts pass;
  pass.CurrentUserName = "someone";
  pass.RightsString = "";
  // SignInDefault overwrites both the user name and the rights, whatever they held.
  pass.SignInDefault();
  EXPECT_EQ(pass.CurrentUserName, "Default");
  EXPECT_EQ(pass.RightsString, "012345");
  for (std::string_view right : kRightNames) EXPECT_TRUE(pass.HasRight(right)) << right;
}

TEST(UserFile, LinesAreReadFieldByFieldUpToEachComma) {
  struct Case {
    std::string line, id, password, rights;
  };
  // Fields end at commas. "u1,pw,012" loses its rights because no comma closes them, and anything
  // after the third comma is ignored.
  const Case cases[] = {
      {"u1,pw,012,", "u1", "pw", "012"},
      {"u1,pw,012", "u1", "pw", ""},  // the rights need their closing comma
      {"u1,pw", "u1", "", ""},
      {"u1", "", "", ""},
      {"", "", "", ""},
      {",,,", "", "", ""},
      {"u1,pw,012,extra,", "u1", "pw", "012"},
  };
  for (const Case& c : cases) {
    const UserAccount a = ParseUserLine(c.line);
    EXPECT_EQ(a.ID, c.id) << c.line;
    EXPECT_EQ(a.Password, c.password) << c.line;
    EXPECT_EQ(a.RightsString, c.rights) << c.line;
  }
  EXPECT_EQ(UserLine({"qz", "$y$x", "012345"}), "qz,$y$x,012345,");
}

TEST(Passwords, AStoredHashVerifiesOnlyItsOwnPassword) {
  const std::string a = HashPassword("secret");
  const std::string b = HashPassword("secret");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.rfind("$y$", 0), 0u);
  // Each hash gets its own salt, so two hashes of one password differ and both still verify.
  EXPECT_NE(a, b);  // salted
  EXPECT_EQ(a.find_first_of(",\r\n"), std::string::npos);
  EXPECT_EQ(a.find("secret"), std::string::npos);
  EXPECT_TRUE(PasswordMatches("secret", a));
  EXPECT_TRUE(PasswordMatches("secret", b));
  EXPECT_FALSE(PasswordMatches("Secret", a));
  EXPECT_FALSE(PasswordMatches("", a));
  EXPECT_FALSE(PasswordMatches("secret", ""));
  // PasswordMatches refuses any stored text that does not start with "$", so a plain password
  // never matches itself.
  EXPECT_FALSE(PasswordMatches("secret", "secret"));  // a password in the clear is no hash
  // A password holding commas or line breaks still gives a hash that fits one field.
  const std::string odd = HashPassword("a,b\r\nc");
  ASSERT_FALSE(odd.empty());
  EXPECT_EQ(odd.find_first_of(",\r\n"), std::string::npos);
  EXPECT_TRUE(PasswordMatches("a,b\r\nc", odd));
}

TEST(UserFile, AMissingFileIsCreatedWithTheTwoAccountsAndAllOfItIsRead) {
  TempDir dir;
  const fs::path folder = dir.path() / "config" / "qvr";
  UserAccounts pass;
  // The folder "config/qvr" does not exist yet, so LoadUsers creates it. The settings file is
  // absent, so the built-in passwords are hashed.
  EXPECT_EQ(pass.LoadUsers(folder, dir.path() / "accounts.ini"), "");
  const fs::path file = folder / "kvn.txt";
  EXPECT_EQ(pass.UserFile, file);
  const auto bytes = ReadFileBytes(file);
  ASSERT_TRUE(bytes);
  const auto lines = ReadLines(file);
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0].rfind("qz,$y$", 0), 0u);
  EXPECT_EQ((*lines)[1].rfind("qzk,$y$", 0), 0u);
  for (const auto& line : *lines) {
    // Each line ends with the all-rights string and its closing comma, which are the last seven
    // characters "012345,".
    EXPECT_EQ(line.substr(line.size() - 7), "012345,");
  }
  EXPECT_NE(bytes->find("012345,\r\n"), std::string::npos);
  // The file uses CRLF line breaks, and one also follows the last line.
  EXPECT_EQ(bytes->substr(bytes->size() - 2), "\r\n");
  // The default passwords are not in the file, only their hashes.
  EXPECT_EQ(bytes->find(std::string(kDefaultSupervisorPassword)), std::string::npos);
  ASSERT_EQ(pass.Accounts.size(), 2u);
  EXPECT_EQ(pass.Accounts[0].ID, "qz");
  EXPECT_EQ(pass.Accounts[1].ID, "qzk");
  EXPECT_EQ(pass.Accounts[1].RightsString, "012345");
  EXPECT_TRUE(PasswordMatches(kDefaultSupervisorPassword, pass.Accounts[0].Password));
  EXPECT_TRUE(PasswordMatches(kDefaultAdministratorPassword, pass.Accounts[1].Password));
  // Only its owner may read the hashes.
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // mkstemp creates the temporary file with mode 0600, and the hard link gives the final name that
  // same mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary file is left beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
  // Only kvn.txt remains, because the temporary name is unlinked after the link.
  EXPECT_EQ(entries, 1);
}

TEST(UserFile, TheSettingsFileChoosesTheDefaultPasswords) {
  TempDir dir;
  // The section and key names here differ in case from those ReadDefaultPasswords asks for, and
  // the passwords are still taken.
  WriteBytes(dir.path() / "accounts.ini",
             "[Accounts]\r\nsupervisor=first one\r\nAdministrator=second\r\n");
  UserAccounts pass;
  ASSERT_EQ(pass.LoadUsers(dir.path() / "cfg", dir.path() / "accounts.ini"), "");
  ASSERT_EQ(pass.Accounts.size(), 2u);
  EXPECT_TRUE(PasswordMatches("first one", pass.Accounts[0].Password));
  EXPECT_TRUE(PasswordMatches("second", pass.Accounts[1].Password));
  EXPECT_FALSE(PasswordMatches(kDefaultSupervisorPassword, pass.Accounts[0].Password));

  // Only the keys it holds change; the other keeps its default.
  WriteBytes(dir.path() / "half.ini", "[accounts]\r\nadministrator=x\r\n");
  const DefaultPasswords half = ReadDefaultPasswords(dir.path() / "half.ini");
  EXPECT_EQ(half.Supervisor, kDefaultSupervisorPassword);
  EXPECT_EQ(half.Administrator, "x");
}

TEST(UserFile, AnExistingFileIsReadAndLeftByteForByte) {
  TempDir dir;
  // The second line ends its rights without a comma and with a bare "\n". "odd" has no comma at
  // all, so it gives an account with empty fields.
  const std::string bytes = "boss,$y$abc,012345,\r\nclerk,$y$def,01\nodd\r\n";
  WriteBytes(dir.path() / "kvn.txt", bytes);
  UserAccounts pass;
  EXPECT_EQ(pass.LoadUsers(dir.path(), {}), "");
  // LoadUsers only reads an existing file, so its bytes are unchanged.
  EXPECT_EQ(*ReadFileBytes(dir.path() / "kvn.txt"), bytes);
  ASSERT_EQ(pass.Accounts.size(), 3u);
  EXPECT_EQ(pass.Accounts[0].ID, "boss");
  EXPECT_EQ(pass.Accounts[0].RightsString, "012345");
  EXPECT_EQ(pass.Accounts[1].ID, "clerk");
  EXPECT_EQ(pass.Accounts[1].RightsString, "");
  EXPECT_EQ(pass.Accounts[2].ID, "");
  // The accounts list says nothing about the current user's rights.
  EXPECT_TRUE(pass.HasRight("Final"));

  // A file in another letter case is the same account file, not a reason for a new one.
  TempDir other;
  // ResolvePathNoCase finds KVN.TXT when asked for kvn.txt, so LoadUsers reads that file instead
  // of creating a second one.
  WriteBytes(other.path() / "KVN.TXT", "a,b,0,\r\n");
  ASSERT_EQ(pass.LoadUsers(other.path(), {}), "");
  EXPECT_FALSE(fs::exists(other.path() / "kvn.txt"));
  ASSERT_EQ(pass.Accounts.size(), 1u);
  EXPECT_EQ(pass.Accounts[0].RightsString, "0");
}

TEST(UserFile, AFolderThatCannotHoldTheFileGivesAMessageAndNoAccounts) {
  TempDir dir;
  WriteBytes(dir.path() / "plainfile", "x");
  UserAccounts pass;
  pass.Accounts.push_back({"left", "over", "0"});
  // plainfile is a regular file, so no folder can be made under it. Creating the temporary file
  // there fails, and LoadUsers returns the FileError text that names kvn.txt.
  const std::string error = pass.LoadUsers(dir.path() / "plainfile" / "qvr", {});
  EXPECT_NE(error.find("Cannot create file"), std::string::npos) << error;
  EXPECT_NE(error.find("kvn.txt"), std::string::npos) << error;
  // LoadUsers clears Accounts before anything else, so the entry pushed above is gone.
  EXPECT_TRUE(pass.Accounts.empty());
  // Start-up goes on as the default user.
  EXPECT_TRUE(pass.HasRight("Extract"));
}

}  // namespace
}  // namespace qvr
