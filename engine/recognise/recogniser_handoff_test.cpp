/*
 * Tests RecogniserHandOff in three cases: a fake recogniser thread that answers, no recogniser at
 * all, and a folder others may write into. The fixture gives each test a fresh temporary
 * directory, a 200 by 100 page with one dark horizontal line, and a hand-off whose folder is
 * ICR.QVR inside that directory. Checks run 1 ms apart and at most 200 times, so an untaken
 * request is given up after about 0.2 s.
 */
#include "engine/recognise/recogniser_handoff.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "engine/core/files.h"
#include "engine/image/picture_file.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

class HandOff : public ::testing::Test {
 protected:
  HandOff() : page_(200, 100), handOff_(dir_.path() / "ICR.QVR") {
    // Row 30 is dark from x 20 to 39; the picture checks below read it through the field's
    // offsets.
    for (int x = 20; x < 40; ++x) page_.Set(x, 30, true);
    handOff_.CheckInterval = std::chrono::milliseconds(1);
    handOff_.MaxChecks = 200;
  }
  TempDir dir_;
  DarkPixelArray page_;
  RecogniserHandOff handOff_;
};

TEST_F(HandOff, ARecogniserThatAnswers) {
  const fs::path folder = dir_.path() / "ICR.QVR";
  std::atomic<bool> stop{false};
  // The fake recogniser writes the answer before deleting the request, so the answer already
  // exists when the hand-off sees the request taken. It copies the request's second line (the
  // value so far) in as an extra offset line.
  std::thread recogniser([&] {
    // The element name IDICR/1 reaches the files as IDICR_1.
    const fs::path request = folder / "IDICR_1.nr";
    while (!stop) {
      if (fs::exists(request)) {
        const auto lines = ReadLines(request);
        std::ofstream(folder / "IDICR_1.res") << "42\n0\n" << (lines ? lines->at(1) : "?") << "\n";
        fs::remove(request);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // More checks than the fixture's 200, so a slow thread start does not make the hand-off give up.
  handOff_.MaxChecks = 5000;
  const RecogniserAnswer a = handOff_.Recognise(page_, 10, 20, 50, 20, "IDICR/1", "17");
  // stop ends the thread's loop if it never saw the request, so join cannot hang.
  stop = true;
  recogniser.join();
  EXPECT_TRUE(a.Answered) << a.Message;
  EXPECT_EQ(a.Text, "42");
  EXPECT_EQ(a.Offsets, (std::vector<int>{0, 17}));  // the value read so far came along
  const Bitmap picture = LoadPictureFile(folder / "IDICR_1.GIF");
  EXPECT_EQ(picture.Width(), 50);
  // The field starts at (10, 20). Picture pixel (15, 10) is page pixel (25, 30), on the dark line;
  // (5, 10) is page (15, 30), left of the line.
  EXPECT_EQ(picture.Pixel(15, 10), kBlack);
  EXPECT_EQ(picture.Pixel(5, 10), kWhite);
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The folder the hand-off created has mode 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(HandOff, NoRecogniserGivesNaWithinTheBoundAndTheRunStopsWaiting) {
  const auto start = std::chrono::steady_clock::now();
  RecogniserAnswer a = handOff_.Recognise(page_, 0, 0, 20, 20, "IDICR", "");
  EXPECT_FALSE(a.Answered);
  EXPECT_EQ(a.Text, "N/A");
  EXPECT_TRUE(handOff_.GaveUp());
  EXPECT_FALSE(fs::exists(dir_.path() / "ICR.QVR" / "IDICR.nr"));  // withdrawn
  // After giving up, a second field returns at once without writing its request.
  a = handOff_.Recognise(page_, 0, 0, 20, 20, "IDICR2", "");
  EXPECT_EQ(a.Text, "N/A");
  EXPECT_FALSE(fs::exists(dir_.path() / "ICR.QVR" / "IDICR2.nr"));
  // The first call waits about 200 ms and the second not at all, so 5 s leaves a wide margin.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HandOff, AFolderOthersMayWriteIntoIsRefused) {
  const fs::path folder = dir_.path() / "ICR.QVR";
  fs::create_directories(folder);
  // Group and other write permission makes PreparePrivateFolder refuse the folder before any file
  // is written.
  chmod(folder.c_str(), 0777);
  const RecogniserAnswer a = handOff_.Recognise(page_, 0, 0, 20, 20, "IDICR", "");
  EXPECT_EQ(a.Text, "N/A");
  EXPECT_NE(a.Message.find("not a private folder"), std::string::npos) << a.Message;
  EXPECT_FALSE(fs::exists(folder / "IDICR.nr"));
}

}  // namespace
}  // namespace qvr
