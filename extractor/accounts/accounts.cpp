#include "extractor/accounts/accounts.h"

#include <crypt.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/inifile.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

// The text before the next "," of rest, which then starts after that comma; empty (and
// rest used up) when no comma follows.
std::string NextField(std::string_view& rest) {
  const size_t comma = rest.find(',');
  if (comma == std::string_view::npos) {
    rest = {};
    return {};
  }
  std::string field(rest.substr(0, comma));
  rest.remove_prefix(comma + 1);
  return field;
}

std::string FileError(const std::filesystem::path& file, int error) {
  return "Cannot create file \"" + file.string() + "\". " + std::strerror(error);
}

// Writes the bytes as a new file that only its owner can read. The file appears whole or
// not at all, and a file made meanwhile by another start is never replaced. Returns 0 or
// the errno of the failure; EEXIST when the file is there.
int CreateNewPrivateFile(const std::filesystem::path& file, std::string_view bytes) {
  std::string tmp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(tmp.data());  // mode 0600
  if (fd < 0) return errno;
  int error = 0;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0 && error == 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::link(tmp.c_str(), file.c_str()) != 0) error = errno;
  ::unlink(tmp.c_str());
  return error;
}

}  // namespace

int RightNumber(std::string_view name) {
  for (size_t i = 0; i < kRightNames.size(); ++i) {
    if (kRightNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

UserAccount ParseUserLine(std::string_view line) {
  UserAccount a;
  std::string_view rest = line;
  a.ID = NextField(rest);
  a.Password = NextField(rest);
  a.RightsString = NextField(rest);
  return a;
}

std::string UserLine(const UserAccount& account) {
  return account.ID + "," + account.Password + "," + account.RightsString + ",";
}

std::string HashPassword(std::string_view password) {
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  // No random bytes given: libcrypt takes them from the system's random source.
  if (!::crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting)) return {};
  auto data = std::make_unique<crypt_data>();
  const std::string phrase(password);
  const char* hash = ::crypt_rn(phrase.c_str(), setting, data.get(), sizeof *data);
  if (!hash || hash[0] == '*') return {};
  std::string out(hash);
  if (out.find_first_of(",\r\n") != std::string::npos) return {};
  return out;
}

bool PasswordMatches(std::string_view password, std::string_view stored) {
  if (stored.empty() || stored[0] != '$') return false;
  auto data = std::make_unique<crypt_data>();
  const std::string phrase(password);
  const std::string setting(stored);
  const char* hash = ::crypt_rn(phrase.c_str(), setting.c_str(), data.get(), sizeof *data);
  if (!hash || hash[0] == '*') return false;
  const size_t n = std::strlen(hash);
  if (n != setting.size()) return false;
  // Compared without stopping early, so the time says nothing about where they differ.
  unsigned char diff = 0;
  for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(hash[i] ^ setting[i]);
  return diff == 0;
}

DefaultPasswords ReadDefaultPasswords(const std::filesystem::path& settingsFile, std::string* why) {
  DefaultPasswords p;
  if (settingsFile.empty()) return p;
  const auto ini = IniFile::FromFile(ResolvePathNoCase(settingsFile), FileKind::Settings, why);
  if (!ini) return p;
  if (ini->HasKey("accounts", "supervisor")) p.Supervisor = ini->ReadString("accounts", "supervisor");
  if (ini->HasKey("accounts", "administrator"))
    p.Administrator = ini->ReadString("accounts", "administrator");
  return p;
}

void UserAccounts::SignInDefault() {
  CurrentUserName = std::string(kDefaultUserName);
  RightsString = std::string(kAllRights);
}

bool UserAccounts::HasRight(std::string_view name) const {
  const int number = RightNumber(name);
  return number >= 0 && RightsString.find(static_cast<char>('0' + number)) != std::string::npos;
}

std::string UserAccounts::LoadUsers(const std::filesystem::path& folder,
                             const std::filesystem::path& settingsFile) {
  Accounts.clear();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  UserFile = ResolvePathNoCase(folder / kUsersFileName);
  if (!std::filesystem::exists(UserFile, ec)) {
    // Settings that are there but cannot be read (a folder of that name, a pipe) may hold
    // other passwords than the built-in ones: the file is not made with those.
    std::string why;
    const DefaultPasswords passwords = ReadDefaultPasswords(settingsFile, &why);
    if (!why.empty()) return why;
    const std::string supervisor = HashPassword(passwords.Supervisor);
    const std::string administrator = HashPassword(passwords.Administrator);
    if (supervisor.empty() || administrator.empty())
      return "Cannot create file \"" + UserFile.string() + "\". No password hash could be made.";
    const std::vector<std::string> lines = {
        UserLine({std::string(kSupervisorId), supervisor, std::string(kAllRights)}),
        UserLine({std::string(kAdministratorId), administrator, std::string(kAllRights)})};
    const int error = CreateNewPrivateFile(UserFile, JoinLinesCrlf(lines));
    // EEXIST: another start made it meanwhile; it is read below like any existing file.
    if (error != 0 && error != EEXIST) return FileError(UserFile, error);
  }
  std::string why;
  const auto lines = ReadLines(UserFile, FileKind::Settings, &why);
  if (!lines) return why.empty() ? "Cannot open file \"" + UserFile.string() + "\"." : why;
  for (const std::string& line : *lines) Accounts.push_back(ParseUserLine(line));
  return {};
}

}  // namespace qvr
