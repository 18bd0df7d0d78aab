// Writes the seed corpus of every fuzz target into a folder (fuzz/corpus when run from the
// source tree): small inputs made by the project's own code, one folder per target; with a
// third folder (fuzz/regressions) it also writes the kept inputs that must be built, such as
// archives and tables made to hurt their readers.
//   qvr_fuzz_seeds <corpus folder> <sample template> [<regressions folder>]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <QCoreApplication>
#include <QProcess>

#include "designer/file/protecteddesign.h"
#include "engine/core/files.h"
#include "engine/database/dbf_table.h"
#include "engine/image/picture_file.h"
#include "engine/options/extractor_options.h"
#include "engine/tags/image_tags.h"
#include "testsupport/zip_writer.h"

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

// Reads back a seed that the project's own code wrote (pictures, tables, archives).
std::string ReadBack(const fs::path& p) { return ReadFileBytes(p, FileKind::Image).value_or(""); }

// A dBASE header written byte by byte: version 3, record count, header and record length,
// one 32-byte descriptor per character field of the given width, the end mark, the records.
std::string DbfHeader(uint32_t records, int recordLength, int fields, int width, size_t recordBytes) {
  std::string b(32, '\0');
  b[0] = 0x03;
  for (int i = 0; i < 4; ++i) b[static_cast<size_t>(4 + i)] = static_cast<char>(records >> (8 * i));
  const int headerLength = 32 + 32 * fields + 1;
  b[8] = static_cast<char>(headerLength & 0xff);
  b[9] = static_cast<char>(headerLength >> 8);
  b[10] = static_cast<char>(recordLength & 0xff);
  b[11] = static_cast<char>(recordLength >> 8);
  for (int f = 0; f < fields; ++f) {
    std::string d(32, '\0');
    d[0] = 'F';
    d[11] = 'C';
    d[16] = static_cast<char>(width);
    b += d;
  }
  b += '\x0d';
  b += std::string(recordBytes, ' ');
  return b;
}

// The sheet XML of a workbook holding the given rows.
std::string Sheet(const std::string& rows) { return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"; }

std::string Zip(const fs::path& scratch, const testing::ZipEntries& entries) {
  const fs::path p = scratch / "z.zip";
  fs::remove(p);
  testing::WriteZipArchive(p, entries);
  return ReadBack(p);
}

// The seeds of the readers of files a user picks: each a sound file of its kind.
void WriteReaderSeeds(const fs::path& out) {
  const fs::path scratch = fs::temp_directory_path() / "qvr_fuzz_reader_seeds";
  fs::remove_all(scratch);
  fs::create_directories(scratch);

  Put(out / "request" / "extract.req", "/home/op/exams/exam.qvr\r\nx\r\n");
  Put(out / "request" / "scan.req", "/home/op/exams/exam.qvr\r\nscan\r\nmore\r\n");
  Put(out / "accounts" / "kvn", std::string(1, '\0') + "supervisor,$y$j9T$abc$def,0123456789,\r\nann,,12,\r\n");
  Put(out / "accounts" / "ini", std::string(1, '\1') + "[Passwords]\r\nSupervisor=s3cret\r\nAdministrator=adm\r\n");

  std::string error;
  WriteDbfFile(scratch / "reg.dbf", {{"ID", 4}, {"NAME", 8}}, {{"A01", "Ana"}, {"A02", "Budi"}}, error);
  Put(out / "dbf" / "table", std::string(1, '\0') + ReadBack(scratch / "reg.dbf"));
  Put(out / "dbf" / "settings",
      std::string(1, '\1') + "[Province]\r\ntable=prov.dbf\r\nkey=ID\r\nname=NAME\r\n"
                             "[Student]\r\ntable=" + (scratch / "reg.dbf").string() + "\r\nkey=ID\r\nname=NAME\r\n");

  const std::string rows =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>12.5</v></c><c r=\"B2\" t=\"b\"><v>1</v></c><c r=\"C2\" t=\"e\"><v>#N/A</v></c></row>"
      "<row><c t=\"str\"><v>x</v></c><c><v>1e3</v></c></row>";
  const std::string shared = "<sst><si><t>ID</t></si><si><r><t>A</t></r><r><t>B</t></r><rPh><t>p</t></rPh></si></sst>";
  Put(out / "workbookxml" / "sheet", Sheet(rows) + std::string(1, '\0') + shared);
  Put(out / "xlsx" / "list.xlsx", Zip(scratch, testing::WorkbookParts(Sheet(rows), shared)));
  // A legacy workbook, written by the xlwt module the tests use.
  fs::create_directories(out / "xls");
  QProcess python;
  python.start("/usr/bin/python3",
               {"-c",
                "import sys, xlwt\n"
                "wb = xlwt.Workbook(encoding='utf-8'); s = wb.add_sheet('S')\n"
                "s.write(0, 0, 'ID'); s.write(0, 1, 'Name'); s.write(1, 0, 'A01'); s.write(1, 1, 'Ana')\n"
                "s.write(2, 0, 12.5); s.write(2, 2, 7)\n"
                "wb.save(sys.argv[1])\n",
                QString::fromStdString((out / "xls" / "list.xls").string())});
  python.waitForFinished(60000);

  Put(out / "postpro" / "postpro.txt", "-Save Score\r\nExport Excel\r\n\r\n-unknown action\r\n");
  Put(out / "report" / "layout.dtp",
      "2\r\nTitle\r\nSecond\r\n3\r\nNo\r\nID\r\nScore\r\nArial\r\n14\r\n16711680\r\n100\r\n"
      "Times New Roman\r\n10\r\n8388608\r\n000\r\nTimes New Roman\r\n8\r\n-16777208\r\n000\r\n"
      "40\r\n2\r\n74\r\n97\r\n15592924\r\n-1\r\n18\r\n1\r\nEnd\r\nArial\r\n8\r\n0\r\n100\r\n2\r\n");
  Put(out / "multiproject" / "joi", std::string(1, '\0') + "global_treshold=50\r\nA,@A,\r\nB,@B,x\r\n");
  Put(out / "multiproject" / "has", std::string(1, '\1') + "1;A01;Ana;90;\r\n// hand\r\n2;A02;;abs;\r\n3;A03\r\n");
  Put(out / "groups" / "struk", std::string(1, '\0') + "Name,ID,J1,\r\nAll,J1,J2,ID,\r\n");
  Put(out / "groups" / "rule", std::string(1, '\1') + ",names.txt,=x*2,\r\n,2-3,=x/0,1.5-2\r\n");
  Put(out / "groups" / "lookup", std::string(1, '\2') + "a,Alpha\r\nb,Beta, and more\r\n");
  Put(out / "classes" / "exam.cls", "No.,C1,C2\r\n1,1,\r\n2,,2\r\n3,3,3\r\n");
  Put(out / "ranges" / "rag", std::string(1, '\x50') + "01,05,\r\n10\r\n");
  Put(out / "ranges" / "rak", std::string(1, '\1') + "70;Baik\r\n40.5;Sangat Kurang,x\r\n");

  Put(scratch / "exam.qvr", "[Global]\r\nElement=J001,\r\n[J001]\r\ntype=0\r\ncol=5\r\nrow=5\r\n");
  WriteProtectedDesign(scratch / "exam.qvr", "");
  Put(out / "protected" / "plain.qvrx", ReadBack(scratch / "exam.qvrx"));
  WriteProtectedDesign(scratch / "exam.qvr", "secret");
  Put(out / "protected" / "secret.qvrx", ReadBack(scratch / "exam.qvrx"));
  fs::remove_all(scratch);
}

// Inputs that once crashed a reader or made it take gigabytes, made again here where they
// are archives or tables.
void WriteRegressions(const fs::path& out) {
  const fs::path scratch = fs::temp_directory_path() / "qvr_fuzz_regressions";
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  // Workbooks: row 0, one cell in the sheet's last corner, the largest row number.
  const struct {
    const char* name;
    std::string rows;
  } sheets[] = {
      {"row-zero", "<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>"},
      {"last-corner", "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"},
      {"largest-row", "<row r=\"2147483647\"><c><v>1</v></c></row><row><c><v>2</v></c></row>"},
  };
  for (const auto& s : sheets) {
    Put(out / "workbookxml" / s.name, Sheet(s.rows));
    Put(out / "xlsx" / (std::string(s.name) + ".xlsx"), Zip(scratch, testing::WorkbookParts(Sheet(s.rows))));
  }
  // A table of 2,046 fields of width 0 and 60,000 records in 125 KB.
  Put(out / "dbf" / "width-zero", std::string(1, '\0') + DbfHeader(60000, 1, 2046, 0, 60000));
  // Protected designs: an entry name of 1,100 bytes, and an entry that declares a few bytes
  // but inflates to 8 MB.
  Put(out / "protected" / "long-name.qvrx",
      Zip(scratch, {{std::string(1100, 'n') + ".qvr", "[Global]\r\n"}}));
  std::string bomb = Zip(scratch, {{"bomb.qvr", std::string(8u << 20, '\0')}});
  if (const size_t at = bomb.find("PK\1\2"); at != std::string::npos)
    for (int i = 0; i < 4; ++i) bomb[at + 24 + static_cast<size_t>(i)] = static_cast<char>(i == 0 ? 100 : 0);
  Put(out / "protected" / "bomb.qvrx", bomb);
  fs::remove_all(scratch);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: qvr_fuzz_seeds <corpus folder> <sample template> [<regressions folder>]\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  const fs::path out = argv[1];
  const std::string sample = ReadFileBytes(argv[2], FileKind::Template).value_or("");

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
      WriteCorrectionTag(out / k.dir / (std::string("tagged") + k.ext), tagged,
                         "10,10,80,10,10,50,80,50,s,40,60");
    }
  }
  fs::remove_all(scratch);

  // The page target: a page of the sample batch, and the same page in other kinds (the
  // first byte chooses the kind: 0 GIF, 1 PNG, 2 JPEG, 3 BMP).
  const fs::path samplePage = fs::path(argv[2]).parent_path() / "exam" / "image001.gif";
  if (auto gif = ReadFileBytes(samplePage, FileKind::Image)) {
    Put(out / "page" / "sample.gif", std::string(1, '\0') + *gif);
    const Bitmap page = LoadPictureFile(samplePage);
    Put(out / "page" / "sample.png", std::string(1, '\1') + EncodePicture(page, PictureKind::Png));
  }

  ExtractorOptions options;
  Put(out / "options" / "qvrx.su", options.OptionsText());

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
  WriteReaderSeeds(out);
  if (argc == 4) WriteRegressions(argv[3]);
  std::printf("seeds written to %s\n", out.string().c_str());
  return 0;
}
