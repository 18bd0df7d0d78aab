/*
 * Tests the picture store's lookups by file name, which ignore folder and case, and its reset back
 * to the built-in box picture alone. Also checks that PlacedObject setters store their values and
 * each call OnUpdate once, and that a leading underscore in a name marks an object deleted.
 */
#include <gtest/gtest.h>

#include "designer/model/picturestore.h"
#include "designer/model/placed_object.h"

namespace qvr {
namespace {

QImage Solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

TEST(PictureStore, EmptyStoreKnowsNoPicture) {
  PictureStore store;
  EXPECT_EQ(store.PictureByName("x"), nullptr);
  EXPECT_EQ(store.PictureByName("box.bmp"), nullptr);
}

TEST(PictureStore, ResetKeepsOnlyTheBuiltInBoxUnderAnyFolderAndCase) {
  PictureStore store;
  store.ResetPictures();
  store.AddPicture("logo.png", Solid(3, 3, Qt::red), "/tmp/logo.png");
  store.ResetPictures();
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(store.PictureByName("logo.png"), nullptr);
  // Folder and letter case are ignored, so this path finds the built-in "box.bmp", which has no
  // file path.
  const QImage* box = store.PictureByName("D:\\X\\BOX.BMP");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(*box, PictureStore::BoxPicture());
  EXPECT_EQ(store.PicturePath("box.bmp"), "");
}

TEST(PictureStore, SameFileNameInOtherFolderAndCaseKeepsTheFirst) {
  PictureStore store;
  store.ResetPictures();
  EXPECT_TRUE(store.AddPicture("C:\\a\\Logo.PNG", Solid(4, 2, Qt::red), "C:\\a\\Logo.PNG"));
  // A second picture with the same file name is refused. The count stays at the box plus the first
  // picture, whose key keeps its original case and whose image and path are the ones returned.
  EXPECT_FALSE(store.AddPicture("/b/logo.png", Solid(5, 5, Qt::blue), "/b/logo.png"));
  EXPECT_EQ(store.Count(), 2);
  EXPECT_EQ(store.Keys()[1], "Logo.PNG");
  const QImage* pic = store.PictureByName("LOGO.png");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->size(), QSize(4, 2));
  EXPECT_EQ(store.PicturePath("logo.png"), "C:\\a\\Logo.PNG");
}

TEST(PlacedObject, SettersStoreAndAskForAnUpdate) {
  PlacedObject g;
  int updates = 0;
  g.OnUpdate = [&] { ++updates; };
  g.SetObjectText("ABCDE");
  g.SetCols(6);
  g.SetHorizontal(false);
  g.SetCellWidth(12.5);
  g.SetBlank(true);
  EXPECT_EQ(g.ObjectText, "ABCDE");
  EXPECT_EQ(g.Cols, 6);
  EXPECT_FALSE(g.Horizontal);
  EXPECT_DOUBLE_EQ(g.CellWidth, 12.5);
  EXPECT_TRUE(g.Blank);
  EXPECT_EQ(updates, 5);
  EXPECT_TRUE(g.Picture.isNull());  // a setter never paints
}

TEST(PlacedObject, LeadingUnderscoreMarksDeleted) {
  PlacedObject g;
  g.Name = "Answer1";
  EXPECT_FALSE(g.IsDeleted());
  g.Name = "_Answer1";
  EXPECT_TRUE(g.IsDeleted());
}

}  // namespace
}  // namespace qvr
