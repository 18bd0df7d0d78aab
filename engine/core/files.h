#pragma once
// Files and folders: the program folder, case-insensitive lookup, whole-file text and
// atomic replacement.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

namespace fs = std::filesystem;

// The program folder: $QVR_HOME when set; else the running program's folder when it is
// writable; else ~/.local/share/qvr/ (created). Ends without a separator.
fs::path ExeFolder();
// The user's settings folder (~/.config/qvr), created when missing.
fs::path ConfigFolder();
// Where a file shipped with the program is found: the program folder, then the
// installed share folder. Returns the program-folder path when found in neither.
fs::path ShippedFile(std::string_view name);

// Finds an existing file or folder whose path equals the given one ignoring letter case in
// each component that does not exist as written. Returns nullopt when none exists.
std::optional<fs::path> FindPathNoCase(const fs::path& path);
// The path to use for a file that may already exist in another letter case: the existing
// spelling when there is one, else the path as given.
fs::path ResolvePathNoCase(const fs::path& path);
bool ExistsNoCase(const fs::path& path);

// Reads a whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const fs::path& path);
// Reads a text file into lines (CRLF, LF or CR); nullopt when it cannot be read.
std::optional<std::vector<std::string>> ReadLines(const fs::path& path);
// When a write waits for its bytes to be on disk: at once, or at a later SyncFileSystem
// (many small files in a row, such as the result file of every sheet of a batch).
enum class DiskSync { Now, Later };
// Writes bytes to a temporary file in the same folder and renames it over the target, so a
// crash never leaves half a file. Returns false (old file untouched) on failure.
bool WriteFileAtomic(const fs::path& path, std::string_view bytes,
                     DiskSync sync = DiskSync::Now);
// Writes lines each ended by CRLF, atomically.
bool WriteLinesAtomic(const fs::path& path, const std::vector<std::string>& lines,
                      DiskSync sync = DiskSync::Now);
// Puts everything written to the file system that holds path on disk. False when it could
// not be done.
bool SyncFileSystem(const fs::path& path);

// Reduces a name that came from a template, sheet or request file to safe file-name
// characters (letters, digits, "-", "_", ".", blanks become "_"; never "." or ".." alone).
std::string SafeFileName(std::string_view name);

// The file name without folder and extension ("ChangeFileExt(ExtractFileName(p), '')").
std::string BaseNameNoExt(const fs::path& path);
// The extension in upper case with its dot (".JPG"), empty when none.
std::string UpperExt(const fs::path& path);

}  // namespace qvr
