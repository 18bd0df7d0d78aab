#pragma once
// Protected designs (.qvrx): a zip archive holding one entry, the design file as last saved
// under its bare file name, encrypted with the traditional zip password when one is given.
// The traditional zip encryption keeps a design from casual reading, nothing more.
//
// Both directions work on the archive itself: no "<design>.zip" beside the design is made,
// read or deleted, and a file is replaced only once its new content is complete.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qvr {

// The archive of a design: the design path with the extension ".qvrx".
std::filesystem::path ProtectedArchiveOf(const std::filesystem::path& design);
// The design an archive opens to: beside the archive, with the extension ".qvr".
std::filesystem::path DesignOfArchive(const std::filesystem::path& archive);

// Writes ProtectedArchiveOf(design) from the design file on disk. An empty password stores
// the entry plainly. False with a message when the design cannot be read or the archive
// cannot be written (an existing archive then stays as it was).
bool WriteProtectedDesign(const std::filesystem::path& design, const std::string& password,
                          std::string* error = nullptr);

enum class ProtectedRead { Opened, Cancelled, Failed };

// How many passwords are tried before the archive is given up.
inline constexpr int kPasswordTries = 3;

// Reads the archive's design entry (its one ".qvr" entry, whatever it is called) into
// content. An encrypted entry asks askPassword (nullopt = Cancel) up to kPasswordTries
// times. Nothing is written. An entry whose name could not be a design's file name (longer
// than a file name may be, or holding a control character) belongs to a damaged archive
// and is refused, as are entries that are damaged or too large.
ProtectedRead ReadProtectedDesign(
    const std::filesystem::path& archive,
    const std::function<std::optional<std::string>(int attempt)>& askPassword,
    std::string* content, std::string* error = nullptr);

// What to do with a different design file that already has the name the archive's design
// opens under.
enum class ExistingDesign { Replace, KeepAndUseNewName, Cancel };

// The first free name "<name>_<n>.qvr" (n = 1, 2, ...) beside design.
std::filesystem::path FreeDesignNameBeside(const std::filesystem::path& design);

// Writes the design read from archive to DesignOfArchive(archive). When a file of that name
// is there and holds something else, whatever the user did with it since, it is never
// replaced unasked: askExisting (given that file and FreeDesignNameBeside of it) decides to
// replace it, to keep it and write the design under the new name, or to write nothing
// (Cancelled). design gets the file written.
ProtectedRead PlaceProtectedDesign(
    const std::filesystem::path& archive, const std::string& content,
    const std::function<ExistingDesign(const std::filesystem::path& existing,
                                       const std::filesystem::path& newName)>& askExisting,
    std::filesystem::path* design, std::string* error = nullptr);

// The password offered in the password questions: empty, or, when the developer marker is
// in the program folder, the setting "OfferedPassword" of section [Protection] in
// "qvre.ini" there, which defaults to the text the developers always used.
std::string OfferedPassword(const std::filesystem::path& designerFolder,
                            const std::string& developerMarker);

}  // namespace qvr
