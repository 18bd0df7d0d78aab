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

// Takes the archive's design entry (its one ".qvr" entry, whatever it is called) and writes
// it to DesignOfArchive(archive). An encrypted entry asks askPassword (nullopt = Cancel) up
// to kPasswordTries times. Nothing but that one file is written, and it is replaced only
// when the entry was read whole and correct; Cancelled and Failed change nothing on disk.
ProtectedRead ReadProtectedDesign(
    const std::filesystem::path& archive,
    const std::function<std::optional<std::string>(int attempt)>& askPassword,
    std::filesystem::path* design, std::string* error = nullptr);

// The password offered in the password questions: empty, or, when the developer marker is
// in the program folder, the setting "OfferedPassword" of section [Protection] in
// "qvre.ini" there, which defaults to the text the developers always used.
std::string OfferedPassword(const std::filesystem::path& designerFolder,
                            const std::string& developerMarker);

}  // namespace qvr
