/*
 * Reads a pair of big-endian picture and digit files into one set of inked pictures and a string
 * of digits, one digit per picture. Both files are read whole, their headers checked, and their
 * sizes matched exactly to the counts they declare before any picture is taken. Any mismatch
 * throws std::runtime_error naming the file at fault.
 */
#include "testsupport/handwritten_set.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qvr {

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened throws rather than yielding an
// empty vector.
std::vector<unsigned char> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + path.string());
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The big-endian 32-bit number at that byte.
uint32_t At(const std::vector<unsigned char>& bytes, size_t at) {
  // The first byte is the most significant, so bytes 00 00 08 03 give 2051.
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
         (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
}

}  // namespace

HandwrittenSet ReadHandwrittenSet(const std::filesystem::path& folder, const std::string& name) {
  const std::filesystem::path imagePath = folder / (name + "-images-idx3-ubyte");
  const std::filesystem::path labelPath = folder / (name + "-labels-idx1-ubyte");
  const std::vector<unsigned char> images = ReadWhole(imagePath);
  const std::vector<unsigned char> labels = ReadWhole(labelPath);
  // Pictures: 2051, count, rows, columns, then the bytes; digits: 2049, count, then one byte each.
  if (images.size() < 16 || At(images, 0) != 2051)
    throw std::runtime_error("Not a picture file of handwritten digits: " + imagePath.string());
  if (labels.size() < 8 || At(labels, 0) != 2049)
    throw std::runtime_error("Not a digit file of handwritten digits: " + labelPath.string());
  // The count, rows and columns sit at bytes 4, 8 and 12 of the picture header.
  const size_t count = At(images, 4), rows = At(images, 8), columns = At(images, 12);
  // The file must hold exactly the declared pictures: 3 pictures of 28 x 28 need 16 + 3 × 784 =
  // 2368 bytes.
  if (rows == 0 || columns == 0 || rows > 1000 || columns > 1000 ||
      images.size() != 16 + count * rows * columns)
    throw std::runtime_error("Pictures cut short or too long: " + imagePath.string());
  if (At(labels, 4) != count || labels.size() != 8 + count)
    throw std::runtime_error("Digits do not match the pictures: " + labelPath.string());
  HandwrittenSet set;
  set.Pictures.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    InkedCharacter c;
    c.Width = static_cast<int>(columns);
    c.Height = static_cast<int>(rows);
    // Picture i starts right after the 16-byte header, i whole pictures in: for i = 2 at 28 x 28,
    // that is byte 16 + 1568 = 1584.
    const auto from = images.begin() + static_cast<std::ptrdiff_t>(16 + i * rows * columns);
    c.Ink.assign(from, from + static_cast<std::ptrdiff_t>(rows * columns));
    set.Pictures.push_back(std::move(c));
    const unsigned char digit = labels[8 + i];
    // A digit above 9 throws partway through, so the pictures already read are dropped with the
    // set.
    if (digit > 9) throw std::runtime_error("A digit above 9 in " + labelPath.string());
    set.Digits += static_cast<char>('0' + digit);
  }
  return set;
}

}  // namespace qvr
