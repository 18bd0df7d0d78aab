#pragma once
// User accounts and rights (formerly TPass). Every operator command that changes or produces
// results names a right and asks UserAccounts::HasRight before it goes on; that is the one place
// where rights are checked. Nobody signs in: the program runs as the user "Default", who holds all
// six rights, so every command proceeds. The account file (kvn.txt in the user's settings folder)
// is created at start-up when it is missing and read into the account list.
//
// The account file holds one line per account: the ID, the stored password and the
// account's rights string, each followed by ",". The stored password is a salted one-way
// hash (yescrypt through libcrypt); it is never turned back into the password, only
// compared against one.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

// The rights, in order; a right's number is its position in this list.
inline constexpr std::array<std::string_view, 6> kRightNames = {"Read", "Print", "Edit",
                                                                "Extract", "Scan", "Final"};
// The rights string that grants all of them.
inline constexpr std::string_view kAllRights = "012345";
inline constexpr std::string_view kDefaultUserName = "Default";
// The account file in the user's settings folder.
inline constexpr const char* kUsersFileName = "kvn.txt";
// The two accounts a new account file holds: the supervisor and the administrator.
inline constexpr std::string_view kSupervisorId = "qz";
inline constexpr std::string_view kAdministratorId = "qzk";
// Settings of the program folder that give the passwords of those two accounts when the
// account file is made ([accounts] supervisor=..., administrator=...).
inline constexpr const char* kAccountSettingsFile = "accounts.ini";
inline constexpr std::string_view kDefaultSupervisorPassword = "qz-supervisor";
inline constexpr std::string_view kDefaultAdministratorPassword = "qzk-administrator";

// A right's number ("Read" 0 ... "Final" 5); -1 for a name that is no right (exact case).
int RightNumber(std::string_view name);

struct UserAccount {
  std::string ID;
  std::string Password;  // the stored hash, as in the file
  std::string RightsString;
};

// One line of the account file. Each field is the text before the next ","; a field
// without a following "," is empty, so a line must end with "," to keep its rights.
UserAccount ParseUserLine(std::string_view line);
// The file line of an account: "ID,hash,rights,".
std::string UserLine(const UserAccount& account);

// A salted one-way hash of a password (yescrypt, "$y$..."); its text holds no "," and no
// line break. Empty when the system could not make one.
std::string HashPassword(std::string_view password);
// Whether the password hashes to the stored text; false for an empty or unreadable hash.
bool PasswordMatches(std::string_view password, std::string_view stored);

struct DefaultPasswords {
  std::string Supervisor{kDefaultSupervisorPassword};
  std::string Administrator{kDefaultAdministratorPassword};
};
// The settings file's passwords; a missing file or key keeps the default. A file that is
// there but cannot be read keeps them too, with the reason in why (files.h).
DefaultPasswords ReadDefaultPasswords(const std::filesystem::path& settingsFile,
                                      std::string* why = nullptr);

class UserAccounts {
 public:
  // The signed-in user and the rights string it holds; set by SignInDefault.
  std::string CurrentUserName{kDefaultUserName};
  std::string RightsString{kAllRights};
  // The accounts read from the account file, in file order.
  std::vector<UserAccount> Accounts;
  std::filesystem::path UserFile;

  // The user every run works as: "Default" with all rights.
  void SignInDefault();
  // Whether the current user's rights string holds the right's number. False for a name
  // that is no right.
  bool HasRight(std::string_view name) const;

  // Reads the account file of the folder into Accounts, creating it with the supervisor
  // and administrator accounts (passwords from settingsFile, hashed) when it is missing;
  // an existing file is never written. Returns the error to show the user when the file
  // cannot be made or read; Accounts is then empty and start-up goes on.
  std::string LoadUsers(const std::filesystem::path& folder,
                        const std::filesystem::path& settingsFile);
};

}  // namespace qvr
