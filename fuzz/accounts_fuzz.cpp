// The account file (kvn.txt) and the account settings (accounts.ini); the first byte
// chooses which file holds the input.
#include "extractor/accounts/accounts.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto dir = qvr::fuzz::FreshScratch();
  const bool settings = data[0] % 2 == 1;
  ++data;
  --size;
  const auto file = qvr::fuzz::WriteInput(dir, settings ? qvr::kAccountSettingsFile : qvr::kUsersFileName,
                                          data, size);
  if (settings) {
    qvr::ReadDefaultPasswords(file);
    return 0;
  }
  qvr::UserAccounts pass;
  pass.LoadUsers(dir, dir / qvr::kAccountSettingsFile);
  for (const auto& account : pass.Accounts) qvr::UserLine(account);
  pass.HasRight("Print");
  return 0;
}
