// The picture pass: pictures go into the design file once each, as upper-case hexadecimal
// PNG, and a design opens with them where the image files are gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "designer/file/pictures.h"
#include "engine/core/files.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// Each test gets its own emptied folder under QVR_HOME or the system temp folder, so files left
// from an earlier run cannot affect the checks.
fs::path Folder(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  const fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "pictures" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A 3 by 2 picture whose first two pixels are chosen by the caller, so tests can tell two pictures
// apart by pixel (0, 0).
QImage SmallPicture(QRgb a, QRgb b) {
  QImage img(3, 2, QImage::Format_RGB32);
  img.setPixel(0, 0, a);
  img.setPixel(1, 0, b);
  img.setPixel(2, 0, qRgb(0, 0, 255));
  img.setPixel(0, 1, qRgb(255, 255, 255));
  img.setPixel(1, 1, qRgb(0, 0, 0));
  img.setPixel(2, 1, qRgb(10, 200, 30));
  return img;
}

PlacedObject& AddPicture(DesignDocument& doc, const std::string& name, const std::string& img) {
  PlacedObject& o = doc.AddNewObject(otPicture);
  o.Name = name;
  o.ObjectText = img;
  o.Cols = 4;
  o.Rows = 4;
  return o;
}

TEST(Pictures, HexOfAPngGivesThePixelsBack) {
  const QImage img = SmallPicture(qRgb(255, 0, 0), qRgb(0, 255, 0));
  const QByteArray png = PictureToPng(img);
  ASSERT_TRUE(png.startsWith("\x89PNG"));
  const std::string hex = BytesToHex(png);
  // The first four PNG bytes in upper-case hexadecimal, which also shows that BytesToHex writes
  // capitals.
  EXPECT_EQ(hex.substr(0, 8), "89504E47");
  EXPECT_EQ(hex.find_first_of("abcdef"), std::string::npos);
  bool ok = false;
  const QByteArray back = HexToBytes(hex, &ok);
  ASSERT_TRUE(ok);
  QImage read;
  // PNG is lossless, so every pixel must come back exactly.
  ASSERT_TRUE(read.loadFromData(back, "PNG"));
  ASSERT_EQ(read.size(), img.size());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(read.pixel(x, y), img.pixel(x, y)) << x << "," << y;
  // Lower case reads too; odd lengths and other letters do not.
  HexToBytes("89504e47", &ok);
  EXPECT_TRUE(ok);
  HexToBytes("895", &ok);
  EXPECT_FALSE(ok);
  // 'G' is no hexadecimal digit, so this fails even though the length is even.
  HexToBytes("89G0", &ok);
  EXPECT_FALSE(ok);
}

TEST(Pictures, OneSectionPerPictureAndNoneForTheBox) {
  const fs::path dir = Folder("sections");
  const fs::path file = dir / "exam.qvr";
  DesignDocument doc;
  doc.Pictures.ResetPictures();
  // The store holds the picture under logo.bmp, while its source path names a file the test never
  // creates; reading back can only find it in the embedded section.
  doc.Pictures.AddPicture("logo.bmp", SmallPicture(qRgb(1, 2, 3), qRgb(4, 5, 6)), "/gone/logo.png");
  AddPicture(doc, "Pic001", "logo.bmp");
  AddPicture(doc, "Pic002", "logo.bmp");
  AddPicture(doc, "Pic003", "box.bmp");
  AddPicture(doc, "Pic004", "missing.bmp");  // not in the store: the reader looks for the file
  ASSERT_TRUE(WriteDesignFile(doc, file));
  ASSERT_TRUE(doc.HasPictures);
  std::string error;
  ASSERT_TRUE(SavePictures(doc, file, &error)) << error;
  const std::string text = ReadFileBytes(file).value_or("");
  size_t sections = 0;
  // Starting each search one past the last hit counts every "imgdata=" once. Two logo objects, the
  // box and the missing picture should give exactly 1.
  for (size_t at = text.find("imgdata="); at != std::string::npos; at = text.find("imgdata=", at + 1))
    ++sections;
  EXPECT_EQ(sections, 1u);
  // The logo section follows a blank line, and its value starts with the PNG signature.
  EXPECT_NE(text.find("\r\n\r\n[logo.bmp]\r\nimgdata=89504E47"), std::string::npos);
  EXPECT_EQ(text.find("[box.bmp]"), std::string::npos);
  EXPECT_EQ(text.find("[missing.bmp]"), std::string::npos);
  // Each section is followed by one empty line.
  EXPECT_NE(text.find("Element=Pic001,Pic002,Pic003,Pic004,\r\n\r\n[Pic001]"), std::string::npos);
  // The file ends with the blank line that follows its last section.
  EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");

  // Opened where no image file is: the picture comes from the design.
  DesignDocument read;
  ASSERT_TRUE(ReadDesignFile(read, file, &error)) << error;
  const QImage* shown = read.Pictures.PictureByName("logo.bmp");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->pixel(0, 0), qRgb(1, 2, 3));
  // All four objects are read back, including those with no embedded picture.
  EXPECT_EQ(read.ObjectList.size(), 4u);
}

TEST(Pictures, ADesignWithoutPicturesIsExactlyWhatTheWriterMade) {
  const fs::path dir = Folder("plain");
  DesignDocument doc;
  PlacedObject& o = doc.AddNewObject(otAnswer);
  o.Name = "J001";
  o.Cols = 6;
  o.Rows = 5;
  const std::vector<std::string> lines = BuildDesignText(doc);
  ASSERT_TRUE(WriteDesignFile(doc, dir / "exam.qvr"));
  EXPECT_FALSE(doc.HasPictures);
  std::string expected;
  // The expected bytes are the built lines, each ended by CRLF, with nothing added after them.
  for (const std::string& line : lines) expected += line + "\r\n";
  EXPECT_EQ(ReadFileBytes(dir / "exam.qvr"), expected);
}

TEST(Pictures, ABrokenPictureLeavesOutOnlyThatPicture) {
  const fs::path dir = Folder("broken");
  const fs::path file = dir / "exam.qvr";
  DesignDocument doc;
  doc.Pictures.AddPicture("good.bmp", SmallPicture(qRgb(9, 9, 9), qRgb(8, 8, 8)), "");
  doc.Pictures.AddPicture("bad.bmp", SmallPicture(qRgb(7, 7, 7), qRgb(6, 6, 6)), "");
  AddPicture(doc, "Pic001", "bad.bmp");
  AddPicture(doc, "Pic002", "good.bmp");
  PlacedObject& j = doc.AddNewObject(otAnswer);
  j.Name = "J001";
  ASSERT_TRUE(WriteDesignFile(doc, file));
  ASSERT_TRUE(SavePictures(doc, file));
  std::string text = ReadFileBytes(file).value_or("");
  const size_t at = text.find("[bad.bmp]\r\nimgdata=");
  ASSERT_NE(at, std::string::npos);
  // Offset 19 is the length of "[bad.bmp]\r\nimgdata=" (9 + 2 + 8), so the first eight digits of
  // the value are overwritten.
  text.replace(at + 19, 8, "ZZ504E47");  // no longer hexadecimal
  ASSERT_TRUE(WriteFileAtomic(file, text));
  DesignDocument read;
  std::string error;
  ASSERT_TRUE(ReadDesignFile(read, file, &error)) << error;
  // Both picture objects and the answer block still load; the broken data only keeps bad.bmp out
  // of the picture store.
  EXPECT_EQ(read.ObjectList.size(), 3u);
  EXPECT_EQ(read.Pictures.PictureByName("bad.bmp"), nullptr);
  EXPECT_NE(read.Pictures.PictureByName("good.bmp"), nullptr);
}

}  // namespace
}  // namespace qvr
