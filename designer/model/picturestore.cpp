/*
 * Keeps pictures in three parallel vectors that share one index, keyed by file name without folder
 * and matched ignoring case. ResetPictures must run first to put the box picture at entry 0. After
 * that, AddPicture appends and the lookups scan the keys in order.
 */
#include "designer/model/picturestore.h"

#include <QPainter>

#include <QString>

namespace qvr {

PictureStore::PictureStore() = default;  // empty until the first reset

QImage PictureStore::BoxPicture() {
  // A plain frame: what a "box" picture looks like on the design canvas.
  QImage img(64, 64, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(QPen(Qt::black, 1));
  p.drawRect(0, 0, img.width() - 1, img.height() - 1);
  return img;
}

std::string PictureStore::PictureKey(const std::string& name) {
  // Either separator counts, so "pics\sub/Logo.BMP" gives "Logo.BMP"; a name without a separator
  // is kept whole.
  const size_t cut = name.find_last_of("\\/");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

int PictureStore::IndexOf(const std::string& name) const {
  const std::string key = PictureKey(name);
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (QString::fromStdString(keys_[i]).compare(QString::fromStdString(key),
                                                   Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

void PictureStore::ResetPictures() {
  keys_.clear();
  bitmaps_.clear();
  paths_.clear();
  keys_.push_back("box.bmp");
  bitmaps_.push_back(BoxPicture());
  paths_.push_back("");
}

bool PictureStore::AddPicture(const std::string& name, const QImage& bitmap,
                            const std::string& path) {
  // A duplicate is refused even under another folder or case: "a/LOGO.bmp" after "logo.bmp" keeps
  // the first picture.
  if (IndexOf(name) >= 0) return false;
  keys_.push_back(PictureKey(name));
  bitmaps_.push_back(bitmap);
  paths_.push_back(path);
  return true;
}

const QImage* PictureStore::PictureByName(const std::string& name) const {
  const int i = IndexOf(name);
  // The pointer points into the vector, so it stays valid only until the next AddPicture or
  // ResetPictures.
  return i < 0 ? nullptr : &bitmaps_[static_cast<size_t>(i)];
}

std::string PictureStore::PicturePath(const std::string& name) const {
  const int i = IndexOf(name);
  return i < 0 ? std::string() : paths_[static_cast<size_t>(i)];
}

}  // namespace qvr
