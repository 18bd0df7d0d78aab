// Writes the seed corpus of every fuzz target into a folder (fuzz/corpus when run from the
// source tree): small inputs made by the project's own code, one folder per target.
//   qvr_fuzz_seeds <corpus folder> <sample template>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/files.h"
#include "engine/image/picture_file.h"
#include "engine/options/sensor.h"
#include "engine/tags/image_tags.h"

namespace fs = std::filesystem;
using namespace qvr;

namespace {

void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A small page (a 1-bit one wide enough for a tag): a frame, a row of filled bubbles and a grey band.
Bitmap Page(PixelFormat format, int w = 120) {
  Bitmap page(w, 64, format);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < w; ++x) {
      const bool frame = x < 3 || y < 3 || x > w - 4 || y > 60;
      const bool bubble = y > 20 && y < 28 && (x / 8) % 3 == 1;
      const uint8_t v = frame || bubble ? 0 : (y > 40 ? static_cast<uint8_t>(x * 2) : 255);
      page.SetPixel(x, y, RgbColor{v, v, static_cast<uint8_t>(format == PixelFormat::pf24bit ? 255 - v : v)});
    }
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qvr_fuzz_seeds <corpus folder> <sample template>\n");
    return 2;
  }
  const fs::path out = argv[1];
  const std::string sample = ReadFileBytes(argv[2]).value_or("");

  Put(out / "template" / "sample.qvr", sample);
  Put(out / "template" / "small.qvr",
      "[Global]\r\nElement=ID,J1,C1,\r\nvmr1=64,26,50\r\ncorner=auto\r\n"
      "[ID]\r\ntype=6\r\ncol=4\r\nrow=10\r\nmask=1?3\r\n"
      "[J1]\r\ntype=0\r\nhorizontal=1\r\nrow=5\r\ncol=4\r\ntext=ABCD\r\n"
      "[C1]\r\ntype=11\r\ntext=one\\/two\\/three\r\n");
  Put(out / "template" / "pointer.qvr", "C:\\Data\\exam.qvr\r\n");
  Put(out / "design" / "sample.qvr", sample);

  // Pages in every layout and format; one of each kind carries a correction tag.
  const struct {
    const char* dir;
    const char* ext;
  } kinds[] = {{"gif", ".gif"}, {"png", ".png"}, {"jpeg", ".jpg"}, {"bmp", ".bmp"}};
  const fs::path scratch = fs::temp_directory_path() / "qvr_fuzz_seeds";
  fs::create_directories(scratch);
  for (const auto& k : kinds) {
    int n = 0;
    for (PixelFormat f : {PixelFormat::pf1bit, PixelFormat::pf8bit, PixelFormat::pf24bit}) {
      const fs::path p = out / k.dir / ("page" + std::to_string(++n) + k.ext);
      fs::create_directories(p.parent_path());
      SavePictureFile(Page(f), p);
    }
    if (std::string(k.ext) != ".jpg") {
      Bitmap tagged = Page(PixelFormat::pf1bit, 800);
      WriteKoreksiTag(out / k.dir / (std::string("tagged") + k.ext), tagged,
                      "10,10,80,10,10,50,80,50,s,40,60");
    }
  }
  fs::remove_all(scratch);

  // The page target: a page of the sample batch, and the same page in other kinds (the
  // first byte chooses the kind: 0 GIF, 1 PNG, 2 JPEG, 3 BMP).
  const fs::path samplePage = fs::path(argv[2]).parent_path() / "exam" / "image001.gif";
  if (auto gif = ReadFileBytes(samplePage)) {
    Put(out / "page" / "sample.gif", std::string(1, '\0') + *gif);
    const Bitmap page = LoadPictureFile(samplePage);
    Put(out / "page" / "sample.png", std::string(1, '\1') + EncodePicture(page, PictureKind::Png));
  }

  TSensor sensor;
  Put(out / "options" / "qvrx.su", sensor.OptionsText());

  // The catalogue target: the first byte chooses .kat, .ted, .tid or a review list.
  Put(out / "katalog" / "kat", std::string(1, '\0') +
                                    "\"1234\",\"ABCDE\",s001.gif,Default\r\n"
                                    "1234,s001.gif            ABCDE\r\n00100\r\n0000\r\n");
  Put(out / "katalog" / "ted", std::string(1, '\1') + "NAME=Ann\r\nCLASS=\r\nOTHER=x\r\n");
  Put(out / "katalog" / "tid", std::string(1, '\2') + "5678\r\nBob\r\nextra\r\n");
  Put(out / "katalog" / "list", std::string(1, '\3') + "age001.gif\r\nage002.gif\r\n");

  // The project target: the first byte chooses which file holds the rest.
  const char* const project[] = {
      "[Global]\r\nPageType=1\r\nElement=ID,J1,\r\n[ID]\r\ntype=6\r\ncol=4\r\n"
      "[J1]\r\ntype=0\r\nhorizontal=1\r\nrow=5\r\ncol=6\r\ntext=ABCDE\r\n[Bobot]\r\nJ1=2\r\n",
      "ID\r\nJ1\r\nimage\r\nuser\r\n",
      "\"0000\",\"ABCDE\",key.gif,Default\r\n\"0001\",\"AB*D \",s1.gif,Default\r\n",
      "[Answer]\r\ncodes=A,B\r\n[A]\r\nKCODE=A\r\nJ1=AB(CD)E#\r\n[B]\r\nKCODE=B\r\nJ1=EDCBA\r\n",
      "[limit]\r\nJ1=4\r\n",
      "key.gif\r\n"};
  for (int i = 0; i < 6; ++i)
    Put(out / "project" / ("file" + std::to_string(i)), std::string(1, char(i)) + project[i]);
  // The final-result target: the first byte chooses a configuration (with "@/" for the
  // folder of the score files) or a score file.
  Put(out / "final" / "gab", std::string(1, '\0') +
                                 "global_treshold=62.5\r\nUTS,@/a,40,,,60\r\n"
                                 "\"Two Words\",@/b,60,,,70\r\nR,@/b,1,,UTS,\r\n"
                                 "M,@/UTS_susulan,,,,\r\nLow=0,Mid=50,High=75,!#\r\n");
  Put(out / "final" / "has", std::string(1, '\1') +
                                 "1;001;Ann Lee;70.50;\r\n2;002;Bo, Jr;abs;\r\n// hand\r\n"
                                 "3;003;;;\r\n");
  std::printf("seeds written to %s\n", out.string().c_str());
  return 0;
}
