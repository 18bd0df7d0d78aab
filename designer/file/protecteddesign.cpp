#include "designer/file/protecteddesign.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/inifile.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace fs = std::filesystem;

fs::path ProtectedArchiveOf(const fs::path& design) {
  fs::path p = design;
  p.replace_extension(".qvrx");
  return p;
}

fs::path DesignOfArchive(const fs::path& archive) {
  fs::path p = archive;
  p.replace_extension(".qvr");
  return p;
}

namespace {

// An archive made in memory: the zip library writes it through the calls below, and the
// whole archive then goes to disk in one write that keeps an older archive until it is done
// and says why when it cannot be done (a full disk). Archives are only made, never added to,
// so nothing is read back.
struct ArchiveBytes {
  std::string bytes;
  ZPOS64_T at = 0;
};

voidpf ZCALLBACK OpenArchiveBytes(voidpf opaque, const void* /*name*/, int /*mode*/) { return opaque; }
uLong ZCALLBACK ReadArchiveBytes(voidpf, voidpf, void*, uLong) { return 0; }
uLong ZCALLBACK WriteArchiveBytes(voidpf, voidpf stream, const void* buffer, uLong size) {
  auto* a = static_cast<ArchiveBytes*>(stream);
  const size_t at = static_cast<size_t>(a->at);
  if (a->bytes.size() < at + size) a->bytes.resize(at + size);
  std::memcpy(a->bytes.data() + at, buffer, size);
  a->at += size;
  return size;
}
ZPOS64_T ZCALLBACK TellArchiveBytes(voidpf, voidpf stream) { return static_cast<ArchiveBytes*>(stream)->at; }
long ZCALLBACK SeekArchiveBytes(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* a = static_cast<ArchiveBytes*>(stream);
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: a->at = offset; return 0;
    case ZLIB_FILEFUNC_SEEK_CUR: a->at += offset; return 0;
    case ZLIB_FILEFUNC_SEEK_END: a->at = a->bytes.size() + offset; return 0;
    default: return -1;
  }
}
int ZCALLBACK CloseArchiveBytes(voidpf, voidpf) { return 0; }
int ZCALLBACK ArchiveBytesError(voidpf, voidpf) { return 0; }

zlib_filefunc64_def ArchiveBytesCalls(ArchiveBytes& archive) {
  zlib_filefunc64_def calls{};
  calls.zopen64_file = OpenArchiveBytes;
  calls.zread_file = ReadArchiveBytes;
  calls.zwrite_file = WriteArchiveBytes;
  calls.ztell64_file = TellArchiveBytes;
  calls.zseek64_file = SeekArchiveBytes;
  calls.zclose_file = CloseArchiveBytes;
  calls.zerror_file = ArchiveBytesError;
  calls.opaque = &archive;
  return calls;
}

// The traditional zip encryption, done here rather than by the zip library: the library's
// own cipher is built against a checksum table of the wrong width on 64-bit systems and
// writes archives that no other zip program opens.
class ZipCipher {
 public:
  explicit ZipCipher(const std::string& password) {
    for (const char c : password) Update(static_cast<unsigned char>(c));
  }
  unsigned char Encrypt(unsigned char plain) {
    const unsigned char out = plain ^ Stream();
    Update(plain);
    return out;
  }
  unsigned char Decrypt(unsigned char cipher) {
    const unsigned char plain = cipher ^ Stream();
    Update(plain);
    return plain;
  }

 private:
  static uint32_t Crc(uint32_t crc, unsigned char b) {
    static const z_crc_t* table = get_crc_table();
    return table[(crc ^ b) & 0xff] ^ (crc >> 8);
  }
  unsigned char Stream() const {
    const unsigned t = (keys_[2] & 0xffff) | 2;
    return static_cast<unsigned char>(((t * (t ^ 1)) >> 8) & 0xff);
  }
  void Update(unsigned char c) {
    keys_[0] = Crc(keys_[0], c);
    keys_[1] = (keys_[1] + (keys_[0] & 0xff)) * 134775813u + 1;
    keys_[2] = Crc(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
  }
  uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

constexpr size_t kCipherHeader = 12;

// An entry that declares or inflates to more than a template may hold is no design and is
// refused before it is written anywhere.
constexpr uint64_t kMaxDesignBytes = BoundOf(FileKind::Template).MaxBytes;

// Raw deflate of the bytes (no zlib wrapper), as zip entries hold them.
std::optional<std::string> Deflate(const std::string& bytes) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

// Inflates no more than the entry declares (at most kMaxDesignBytes): data that inflates
// past that is damaged and is refused (nullopt) as soon as it does.
std::optional<std::string> Inflate(const std::string& packed, uint64_t declaredSize) {
  const uint64_t limit = std::min<uint64_t>(declaredSize, kMaxDesignBytes);
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
  std::string out;
  out.reserve(static_cast<size_t>(limit));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  char buffer[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    if (out.size() > limit) {
      rc = Z_DATA_ERROR;
      break;
    }
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

void FillZipTime(zip_fileinfo& info, const fs::path& file) {
  std::time_t t = std::time(nullptr);
  std::error_code ec;
  const auto written = fs::last_write_time(file, ec);
  if (!ec) {
    const auto sys = std::chrono::file_clock::to_sys(written);
    t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
  }
  std::tm tm{};
  localtime_r(&t, &tm);
  info.tmz_date.tm_sec = static_cast<uInt>(tm.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(tm.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(tm.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(tm.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(tm.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(tm.tm_year + 1900);
}

}  // namespace

bool WriteProtectedDesign(const fs::path& design, const std::string& password, std::string* error) {
  std::string why;
  const auto bytes = ReadFileBytes(design, FileKind::Template, &why);
  if (!bytes) {
    if (error) *error = why.empty() ? "Cannot read " + design.string() : why;
    return false;
  }
  const fs::path archive = ProtectedArchiveOf(design);
  ArchiveBytes made;
  zlib_filefunc64_def calls = ArchiveBytesCalls(made);
  // Made in memory, the archive can only fail for want of it.
  auto fail = [&] {
    if (error) *error = WriteFailure(archive, ENOMEM);
    return false;
  };
  zipFile zf = zipOpen2_64(archive.c_str(), APPEND_STATUS_CREATE, nullptr, &calls);
  if (!zf) return fail();
  zip_fileinfo info{};
  FillZipTime(info, design);
  // The entry is the design's bare file name: no folders, nothing to climb out with.
  const std::string entry = design.filename().string();
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes->data()),
                          static_cast<uInt>(bytes->size()));
  // The entry is written raw: deflated here, and with a password enciphered here, behind
  // the 12-byte header whose last byte is the checksum's high byte.
  const auto packed = Deflate(*bytes);
  if (!packed) {
    zipClose(zf, nullptr);
    return fail();
  }
  std::string data;
  if (password.empty()) {
    data = *packed;
  } else {
    ZipCipher cipher(password);
    std::random_device random;
    data.reserve(kCipherHeader + packed->size());
    for (size_t i = 0; i + 1 < kCipherHeader; ++i)
      data += static_cast<char>(cipher.Encrypt(static_cast<unsigned char>(random())));
    data += static_cast<char>(cipher.Encrypt(static_cast<unsigned char>(crc >> 24)));
    for (const char c : *packed) data += static_cast<char>(cipher.Encrypt(static_cast<unsigned char>(c)));
  }
  int rc = zipOpenNewFileInZip4_64(zf, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_BEST_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                   Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                   password.empty() ? 0 : 1, 0);
  if (rc == ZIP_OK && !data.empty())
    rc = zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size()));
  if (rc == ZIP_OK) rc = zipCloseFileInZipRaw64(zf, bytes->size(), crc);
  const int closed = zipClose(zf, nullptr);
  if (rc != ZIP_OK || closed != ZIP_OK) return fail();
  return WriteFileAtomic(archive, made.bytes, DiskSync::Now, error);
}

namespace {

enum class EntryRead { Ok, BadPassword, Broken, TooLarge };

// Reads the current entry whole: raw from the archive, deciphered with the password when
// it is enciphered, inflated, and checked against its checksum. A wrong password shows at
// the header's check byte, or (one time in 256) as data that does not inflate or check.
EntryRead ReadEntry(unzFile uf, const unz_file_info64& info, const char* password, std::string& out) {
  out.clear();
  if (info.uncompressed_size > kMaxDesignBytes || info.compressed_size > kMaxDesignBytes + kCipherHeader)
    return EntryRead::TooLarge;
  int method = 0, level = 0;
  if (unzOpenCurrentFile2(uf, &method, &level, 1) != UNZ_OK) return EntryRead::Broken;
  std::string raw;
  char buffer[65536];
  int n = 0;
  while ((n = unzReadCurrentFile(uf, buffer, sizeof buffer)) > 0) {
    raw.append(buffer, static_cast<size_t>(n));
    if (raw.size() > kMaxDesignBytes + kCipherHeader) {
      unzCloseCurrentFile(uf);
      return EntryRead::TooLarge;
    }
  }
  unzCloseCurrentFile(uf);
  if (n < 0) return EntryRead::Broken;
  const bool enciphered = (info.flag & 1) != 0;
  if (enciphered) {
    if (!password || raw.size() < kCipherHeader) return EntryRead::Broken;
    ZipCipher cipher(password);
    for (char& c : raw) c = static_cast<char>(cipher.Decrypt(static_cast<unsigned char>(c)));
    // With a data descriptor the check byte is the high byte of the file time instead.
    const unsigned char check = (info.flag & 8) ? static_cast<unsigned char>(info.dosDate >> 8)
                                                : static_cast<unsigned char>(info.crc >> 24);
    if (static_cast<unsigned char>(raw[kCipherHeader - 1]) != check) return EntryRead::BadPassword;
    raw.erase(0, kCipherHeader);
  }
  const EntryRead damaged = enciphered ? EntryRead::BadPassword : EntryRead::Broken;
  if (method == 0) {
    out = std::move(raw);
  } else if (method == Z_DEFLATED) {
    auto inflated = Inflate(raw, info.uncompressed_size);
    if (!inflated) return damaged;
    out = std::move(*inflated);
  } else {
    return EntryRead::Broken;
  }
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data()),
                          static_cast<uInt>(out.size()));
  return crc == info.crc ? EntryRead::Ok : damaged;
}

}  // namespace

namespace {

// The longest file name the file systems allow; the designer stores the design under its
// bare file name, so a longer entry name is a damaged archive.
constexpr size_t kMaxEntryName = 255;

bool UsableEntryName(const std::string& name) {
  if (name.size() > kMaxEntryName) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
  });
}

}  // namespace

ProtectedRead ReadProtectedDesign(
    const fs::path& archive, const std::function<std::optional<std::string>(int attempt)>& askPassword,
    std::string* content, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return ProtectedRead::Failed;
  };
  // minizip opens the archive itself: only a plain file of a design's size is handed to it.
  if (std::string refused = CheckFileToRead(archive, FileKind::Template); !refused.empty()) return fail(refused);
  unzFile uf = unzOpen64(archive.c_str());
  if (!uf) return fail(archive.string() + " is not a protected design (not a zip archive)");
  struct Closer {
    unzFile f;
    ~Closer() { unzClose(f); }
  } closer{uf};

  // The design entry: the first entry whose name ends in ".qvr".
  bool found = false;
  unz_file_info64 info{};
  for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
    // The name is read at its stored length (at most 65,535 bytes), so it always ends
    // inside its buffer.
    if (unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      return fail(archive.string() + " is damaged");
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(uf, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
      return fail(archive.string() + " is damaged");
    const std::string entry = LowerCase(name);
    if (entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".qvr") == 0) {
      if (!UsableEntryName(name))
        return fail(archive.string() + " is damaged: the name of its design entry is no file name");
      found = true;
      break;
    }
  }
  if (!found) return fail(archive.string() + " holds no design");

  const std::string tooLarge = archive.string() + " holds a design of more than " +
                               std::to_string(kMaxDesignBytes >> 20) + " MB; it is not opened";
  if (info.uncompressed_size > kMaxDesignBytes || info.compressed_size > kMaxDesignBytes + kCipherHeader)
    return fail(tooLarge);
  std::string read;
  if ((info.flag & 1) == 0) {
    const EntryRead result = ReadEntry(uf, info, nullptr, read);
    if (result == EntryRead::TooLarge) return fail(tooLarge);
    if (result != EntryRead::Ok) return fail(archive.string() + " is damaged");
  } else {
    bool ok = false;
    for (int attempt = 1; attempt <= kPasswordTries && !ok; ++attempt) {
      const std::optional<std::string> password = askPassword ? askPassword(attempt) : std::nullopt;
      if (!password) return ProtectedRead::Cancelled;
      switch (ReadEntry(uf, info, password->c_str(), read)) {
        case EntryRead::Ok:
          ok = true;
          break;
        case EntryRead::BadPassword:
          break;
        case EntryRead::Broken:
          return fail(archive.string() + " is damaged");
        case EntryRead::TooLarge:
          return fail(tooLarge);
      }
    }
    if (!ok) return fail("Wrong password: " + archive.string() + " was not opened");
  }
  if (content) *content = std::move(read);
  return ProtectedRead::Opened;
}

fs::path FreeDesignNameBeside(const fs::path& design) {
  const fs::path folder = design.parent_path();
  const std::string stem = design.stem().string();
  std::error_code ec;
  for (int n = 1;; ++n) {
    fs::path candidate = folder / (stem + "_" + std::to_string(n) + ".qvr");
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

ProtectedRead PlaceProtectedDesign(
    const fs::path& archive, const std::string& content,
    const std::function<ExistingDesign(const fs::path& existing, const fs::path& newName)>& askExisting,
    fs::path* design, std::string* error) {
  fs::path target = DesignOfArchive(archive);
  std::error_code ec;
  if (fs::exists(target, ec)) {
    const std::optional<std::string> there = ReadFileBytes(target, FileKind::Template);
    if (there && *there == content) {
      if (design) *design = target;
      return ProtectedRead::Opened;
    }
    const fs::path newName = FreeDesignNameBeside(target);
    switch (askExisting ? askExisting(target, newName) : ExistingDesign::Cancel) {
      case ExistingDesign::Replace:
        break;
      case ExistingDesign::KeepAndUseNewName:
        target = newName;
        break;
      case ExistingDesign::Cancel:
        return ProtectedRead::Cancelled;
    }
  }
  if (!WriteFileAtomic(target, content, DiskSync::Now, error)) return ProtectedRead::Failed;
  if (design) *design = target;
  return ProtectedRead::Opened;
}

std::string OfferedPassword(const fs::path& designerFolder, const std::string& developerMarker) {
  if (!NameExists(designerFolder / developerMarker)) return {};
  const auto ini = IniFile::FromFile(designerFolder / "qvre.ini", FileKind::Settings);
  return ini ? ini->ReadString("Protection", "OfferedPassword", "tevor") : std::string("tevor");
}

}  // namespace qvr
