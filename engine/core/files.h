#pragma once
// Files and folders: the program folder, case-insensitive lookup, whole-file text and
// atomic replacement.
#include <cstdint>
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
// The working folder; "." when it cannot be named (it was removed meanwhile).
fs::path WorkingFolder();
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

// What a file that the programs read holds. Every file is read through ReadFileBytes or
// ReadLines (or checked by CheckFileToRead before a library opens it) with its kind, and a
// file larger than its kind's bound is refused rather than read: a path that names
// something else (a device, a huge file put there by mistake) must not freeze the window or
// take all the memory.
enum class FileKind {
  Settings,   // the options file, the account file and its settings, recent templates, the
              // last work, language files, junction codes, marker files
  Rules,      // the handwriting rule list
  Template,   // templates and designs, and the small files kept beside them (answer codes,
              // limits, keys, scripts, style sheets)
  Request,    // request files: a template's path and a command letter
  Catalogue,  // the catalogue, the full catalogue and its header, the per-sheet result and
              // entry files, review and job lists, score lists, exports read back
  Table,      // dBASE tables and workbooks
  Image,      // page images and pictures
};

struct FileKindBound {
  FileKind Kind;
  const char* Name;  // as a message names it: "a request file may hold at most 1 MB"
  std::uintmax_t MaxBytes;
};

// The most bytes a file of each kind may hold.
inline constexpr FileKindBound kFileKindBounds[] = {
    // Hand-written settings are a few kilobytes.
    {FileKind::Settings, "a settings file", std::uintmax_t(4) << 20},
    // A template's text is some kilobytes, but a design keeps its pictures in it as hex
    // text of their PNG bytes (twice their size): room for a few photographs.
    {FileKind::Template, "a template", std::uintmax_t(64) << 20},
    // The shipped handwriting rules are some megabytes.
    {FileKind::Rules, "a rule file", std::uintmax_t(64) << 20},
    // Two short lines.
    {FileKind::Request, "a request file", std::uintmax_t(1) << 20},
    // Grows with the batch: 100,000 sheets of a few hundred answers each in the full
    // catalogue come to about 100 MB.
    {FileKind::Catalogue, "a catalogue or list", std::uintmax_t(256) << 20},
    // A registration table of a whole province.
    {FileKind::Table, "a table", std::uintmax_t(256) << 20},
    // The largest picture that is decoded (100 million pixels) as an uncompressed 32-bit
    // bitmap is 400 MB.
    {FileKind::Image, "a picture", std::uintmax_t(512) << 20},
};

constexpr const FileKindBound& BoundOf(FileKind kind) {
  for (const FileKindBound& b : kFileKindBounds)
    if (b.Kind == kind) return b;
  return kFileKindBounds[0];
}

// Whether the path names a plain file (after links) of at most the kind's bound, without
// opening it; for files that a library opens by name. Empty when it does; else a message
// that names the file and says why not (missing, a folder, a pipe or device, a link that
// leads nowhere or round in a loop, too large).
std::string CheckFileToRead(const fs::path& path, FileKind kind);
// Reads a whole file of the given kind. Only a plain file (after links) of at most the
// kind's bound is read: anything else gives nullopt without blocking (a pipe) and without
// reading on (a device, a file that grows while it is read). When why is given it receives
// the reason, a message naming the file, or stays empty when nothing is at the path (a
// missing file is for the caller to judge; a link to a missing file is named, since
// someone put it there for a reason).
std::optional<std::string> ReadFileBytes(const fs::path& path, FileKind kind,
                                         std::string* why = nullptr);
// Reads a text file into lines (CRLF, LF or CR), as ReadFileBytes reads it.
std::optional<std::vector<std::string>> ReadLines(const fs::path& path, FileKind kind,
                                                  std::string* why = nullptr);

// What is at a path (after links), asked without throwing: a path that a user or a folder
// holds may name a link to a share that is gone, a link loop or a folder that may not be
// looked into, and none of that may end the program. Each answers false when it cannot
// tell; why, when given, then receives a message that names the path and says why ("\"…\"
// cannot be used: it is a link loop …"), and is emptied otherwise (also when nothing is there).
bool PathExists(const fs::path& path, std::string* why = nullptr);
// As PathExists; when something else than a folder is there, why also says what it is
// ("\"…\" cannot be used: it is a pipe, not a folder."), as a folder is asked for by name.
bool IsFolder(const fs::path& path, std::string* why = nullptr);
bool IsPlainFile(const fs::path& path, std::string* why = nullptr);
// Makes a folder with the folders missing on its way. True when a folder stands there
// afterwards (also one that was there before); else why, when given, says which folder
// could not be made and the system's reason, or what stands in its place ("Cannot create
// \"…/exam\": it is a file, not a folder.").
bool MakeFolders(const fs::path& folder, std::string* why = nullptr);
// Whether a name is at the path, whatever it leads to (also a link to nothing or a link
// loop). Where a file is read when it is there, such a name is read too, so that its reader
// says what is wrong with it rather than passing it over as missing.
bool NameExists(const fs::path& path);
#ifdef QVR_TEST_PROGRAM
// Test programs read back what the programs wrote without naming its kind; the programs
// themselves always name it (these are not there when they are built).
inline std::optional<std::string> ReadFileBytes(const fs::path& path) {
  return ReadFileBytes(path, FileKind::Image);
}
inline std::optional<std::vector<std::string>> ReadLines(const fs::path& path) {
  return ReadLines(path, FileKind::Image);
}
#endif
// When a write waits for its bytes to be on disk: at once, or at a later SyncFileSystem
// (many small files in a row, such as the result file of every sheet of a batch).
enum class DiskSync { Now, Later };
// A file's new bytes, written beside it under a temporary name and not yet in its place:
// the old file stays as it is until Commit renames the new one over it, and a pending file
// that is never committed is removed. Files that belong together (the two catalogues) are
// each written first and renamed only when all of them were written.
// The temporary name is "." + the file's name + kTempFileMark + six characters; the file is
// locked while it is pending, so RemoveStaleTempFiles tells a live one from one whose
// writer was killed.
class PendingFile {
 public:
  PendingFile(const fs::path& path, std::string_view bytes, DiskSync sync = DiskSync::Now);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // Whether every byte was written (and, with DiskSync::Now, is on disk).
  bool Written() const { return fd_ >= 0; }
  // Renames the new file over the old one; false (old file untouched) when it was not
  // written or cannot take the file's place.
  bool Commit();
  // Why the file was not written or could not take its place, a message that names the
  // file and says why ("Cannot write \"…\": No space left on device."); empty while all
  // went well.
  const std::string& Why() const { return why_; }

 private:
  void Fail(int error);
  fs::path path_;
  std::string temp_;
  std::string why_;
  int fd_ = -1;
};
// The message of a file that could not be written: "Cannot write \"<path>\": <reason>."
std::string WriteFailure(const fs::path& path, int error);
inline constexpr const char* kTempFileMark = ".qvrtmp.";
// Writes bytes to a temporary file in the same folder and renames it over the target, so a
// crash never leaves half a file. Returns false (old file untouched) on failure; why, when
// given, then receives the message of PendingFile::Why. A plain file that already holds
// exactly these bytes is left as it is: a result written again unchanged (the score list
// at each re-score) asks nothing of the disk, and so cannot fail on a full one.
bool WriteFileAtomic(const fs::path& path, std::string_view bytes,
                     DiskSync sync = DiskSync::Now, std::string* why = nullptr);
// Removes the temporary files that writes into folder left behind when their program was
// killed or the disk filled up (only names of the pattern above, and only those no running
// write holds). Returns how many were removed.
int RemoveStaleTempFiles(const fs::path& folder);
// Writes lines each ended by CRLF, atomically.
bool WriteLinesAtomic(const fs::path& path, const std::vector<std::string>& lines,
                      DiskSync sync = DiskSync::Now, std::string* why = nullptr);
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
