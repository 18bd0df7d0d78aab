/*
 * Turns each picture of a design into PNG bytes and then into hexadecimal text, and embeds that
 * text into a template file that has already been written. SavePictures loads the file through
 * IniFile and adds sections for pictures it does not yet hold. It then saves the whole file once
 * at the end. HexToBytes reverses BytesToHex.
 */
#include "designer/file/pictures.h"

#include <QBuffer>
#include <QImageWriter>

#include "engine/core/inifile.h"
#include "engine/core/tokens.h"

namespace qvr {

QByteArray PictureToPng(const QImage& picture) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "PNG");
  // For PNG the quality runs the other way: 0 is zlib level 9.
  writer.setQuality(0);
  writer.write(picture);
  return png;
}

std::string BytesToHex(const QByteArray& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // Two digits per byte, so the string never reallocates.
  hex.reserve(static_cast<size_t>(bytes.size()) * 2);
  for (const char c : bytes) {
    // Casting to unsigned makes a byte above 0x7F index the table correctly; for example, 0x89
    // gives '8' then '9'.
    const auto b = static_cast<unsigned char>(c);
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

QByteArray HexToBytes(std::string_view hex, bool* ok) {
  QByteArray bytes;
  *ok = hex.size() % 2 == 0;
  if (!*ok) return bytes;
  bytes.reserve(static_cast<qsizetype>(hex.size() / 2));
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      *ok = false;
      // On a bad digit the result is empty rather than the bytes decoded so far.
      return {};
    }
    // For example, "4E" gives 4 * 16 + 14 = 78.
    bytes.append(static_cast<char>(hi * 16 + lo));
  }
  return bytes;
}

bool SavePictures(const DesignDocument& doc, const std::filesystem::path& path,
                  std::string* error) {
  std::string why;
  auto ini = IniFile::FromFile(path, FileKind::Template, &why);
  if (!ini) {
    // If IniFile gives no reason, a plain message naming the path is used instead.
    if (error) *error = why.empty() ? "Cannot read " + path.string() : why;
    return false;
  }
  for (const auto& o : doc.ObjectList) {
    if (o->ObjectType != otPicture) continue;
    const std::string& img = o->ObjectText;
    // The name is lower-cased and searched as a substring, so "Box.BMP" and "mybox.bmp" are
    // skipped too.
    if (img.empty() || LowerCase(img).find("box.bmp") != std::string::npos) continue;
    // A section name cannot hold "]" or a line break; such a picture stays with its file.
    if (img.find_first_of("]\r\n") != std::string::npos) continue;
    if (ini->HasKey(img, "imgdata")) continue;  // another object shows the same picture
    const QImage* picture = doc.Pictures.PictureByName(img);
    // A name the store does not hold, or an empty image, gets no section.
    if (!picture || picture->isNull()) continue;
    ini->WriteString(img, "imgdata", BytesToHex(PictureToPng(*picture)));
  }
  if (!ini->SaveToFile(path, true, &why)) {
    if (error) *error = "The pictures were not written into the design. " + why;
    return false;
  }
  return true;
}

}  // namespace qvr
