#pragma once
// The picture store, formerly TTheGambar: pictures that picture objects show, held once by file name, so that
// several objects can show one picture and pictures read from a picture-carrying design need
// no file on disk.
//
// Keys are file names without folder (a folder written with "\" or "/" is dropped), compared
// without regard to letter case. Entry 0 is always the built-in "box.bmp".
#include <string>
#include <vector>

#include <QImage>

namespace qvr {

class PictureStore {
 public:
  PictureStore();

  // Drops every stored picture and stores the built-in box picture under "box.bmp" with an
  // empty path, as entry 0.
  void ResetPictures();
  // Stores a picture under the file-name part of name. When that key is already stored,
  // nothing happens and the first picture stays. Returns true when the picture was stored.
  bool AddPicture(const std::string& name, const QImage& bitmap, const std::string& path);
  // The picture stored under the file-name part of name, or nullptr.
  const QImage* PictureByName(const std::string& name) const;
  // The source path stored with that picture, empty when none.
  std::string PicturePath(const std::string& name) const;

  // The store's keys in order (entry i belongs to key i).
  const std::vector<std::string>& Keys() const { return keys_; }
  int Count() const { return static_cast<int>(keys_.size()); }

  // The built-in picture shown for "box.bmp".
  static QImage BoxPicture();
  // The file-name part of a path written with "\" or "/" separators.
  static std::string PictureKey(const std::string& name);

 private:
  int IndexOf(const std::string& name) const;
  std::vector<std::string> keys_;
  std::vector<QImage> bitmaps_;
  std::vector<std::string> paths_;
};

}  // namespace qvr
