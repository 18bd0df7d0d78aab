#pragma once
// The picture pass of a save: every picture that a picture object shows is put into the
// design file itself, so the design opens with its pictures where the image files are not.
//
// One section per picture, named by the object's `img`, with one key `imgdata`: the picture
// as a PNG file (zlib level 9) in upper-case hexadecimal, two digits per byte, on one line.
// The file is rewritten with a blank line after every section.
#include <QByteArray>
#include <QImage>

#include <filesystem>
#include <string>
#include <string_view>

#include "designer/file/designfile.h"

namespace qvr {

// The PNG file of a picture at the strongest compression.
QByteArray PictureToPng(const QImage& picture);
// Bytes as upper-case hexadecimal text, and back (either letter case); nullopt-like empty
// result with ok = false for text that is not hexadecimal.
std::string BytesToHex(const QByteArray& bytes);
QByteArray HexToBytes(std::string_view hex, bool* ok);

// Embeds the pictures of the design's picture objects (deleted ones included) into the
// design file at path, which the writer has just written. A picture whose name holds
// "box.bmp" or that the picture store does not hold is left out; two objects showing one
// picture give one section. The file is replaced atomically: on failure it stays as the
// writer made it and error says why.
bool SavePictures(const DesignDocument& doc, const std::filesystem::path& path,
                  std::string* error = nullptr);

}  // namespace qvr
