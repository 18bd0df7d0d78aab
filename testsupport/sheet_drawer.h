#pragma once
// The test-sheet drawer: draws an answer sheet as the designer prints it, fills chosen
// bubbles, and then turns, shifts, blurs and spots the page as a scanner would, at a chosen
// resolution. Tests and benchmarks use it to make pages whose truth they know.
//
// Typical use:
//
//   SheetMarks marks;
//   marks.Answers("ID", "12345").Answers("J1", "ABCDA EDC");  // item i gets character i
//   ScanEffects scan;
//   scan.Dpi = 150;
//   scan.AngleDegrees = 1.5;
//   DrawTestSheetFile("exam.qvr", marks, scan, "exam/page1.gif");
//
// From a template file the page is drawn by the designer's own renderer when a
// QGuiApplication exists (its texts need fonts); otherwise, and from a layout, by the
// drawer's own simpler drawing described next. Filled marks always lie at the template
// model's cell centres.
//
// What the drawer draws itself, in design pixels (one design pixel is one template pixel; G is the
// template's cell_width): the page frame, G inside the page edge and FormWidth x FormHeight
// in size, with the fixed marks around it (five squares outside a thick frame, or, when the
// template's [Global] has a "corner" row, a thin frame with squares on its corners); the
// footer line below the frame; and one bubble at the centre of every cell of the template
// model, with its option letter, filled black where the marks ask. The page is drawn with
// the design origin at (2G, 2G) as the preview places it; the paper is the page plus 2G on
// every side.
//
// Scale: image pixels per design pixel = Dpi / 96 x 0.9 (the printer's share of the page
// as the designer prints it), so 100 dpi gives about 0.94 and 300 dpi about 2.81.
//
// Letters inside bubbles, written numbers and the footer need fonts, which Qt only offers
// once a QGuiApplication exists; without one the sheet is drawn without its texts.
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/page.h"

class QPainter;

namespace qvr {

class TemplateModel;

// What a sheet shows, in design pixels.
struct SheetLayout {
  int CellWidth = 16;    // the grid cell G
  int FormWidth = 740;   // the frame
  int FormHeight = 1040;
  int OffsetX = 0;       // reading offsets of the template: added to cell centres on reading,
  int OffsetY = 0;       // so the printed bubble lies that much before the centre
  bool HasCorner = false;
  bool Frame = true;   // false: no frame and no fixed marks (a page of some other form)
  bool Footer = true;
  std::string FooterText = "sheet.qvr";

  struct Bubble {
    int X = 0;  // centre, template pixels (as the template model keeps it)
    int Y = 0;
    int Option = 0;       // the character it stands for, or a checklist's option number
    int OutputIndex = 0;  // 1-based item
  };
  struct Element {
    std::string Name;
    std::vector<Bubble> Bubbles;
  };
  std::vector<Element> Elements;

  // Solid black blocks in design pixels of the paper: the three reference markers of a
  // template with vmr1..vmr3, each a cell square at the centre of its search box.
  std::vector<QRectF> Blocks;
  // The page number as the designer prints it above the frame's right end: the four code
  // squares of PageCode (1 to 15; square i filled for bit i, the others outlined), or
  // PageDigits in bold digits (drawn only when fonts are available).
  int PageCode = 0;
  std::string PageDigits;

  // Draws the page itself (frame, fixed marks, footer and every object) on a painter whose
  // unit is one design pixel of the paper, the page's top-left at (2G, 2G). The template
  // front sets it to the designer's renderer; without it the drawer draws the frame, the
  // fixed marks, the footer and the bubbles itself. Filled marks are drawn on top either way.
  std::function<void(QPainter&)> PagePainter;
};

// The layout of a loaded template. hasCorner: the template's [Global] has a "corner" row.
// A three-marker template (vmr1 given, corner mode manual) gets its marker blocks, placed
// by the boxes' share of vmrsize on the paper; a page template of a multi-page set (its
// file name holds "[n]") prints page n, as a code or in digits as the template says.
SheetLayout LayoutOfTemplate(const TemplateModel& model, bool hasCorner);

// A hand that writes numbers into handwritten number fields: a typeface, leaned and
// thickened at will, so that digits of many shapes can be made whose truth is known.
struct Handwriting {
  std::string Family = "Liberation Sans";
  bool Bold = false;
  bool Italic = false;
  double Slant = 0.0;   // lean: a point moves right by Slant x its height above the baseline
  double Height = 1.0;  // the height of a "0", in cells of the field
  double Width = 1.0;   // the digits drawn this much wider (below 1: narrower) than the face
  double Pen = 0.0;     // a pen of this width (design pixels) run along the outlines: broader strokes
};

// The Height (in cells of cellWidth design pixels) at which a hand writes its "0" as tall as
// its face prints the "0" at that many points on the sheet as the designer prints it (a
// design pixel being 0.9 / 96 inch there): a number printed onto the sheets in that size.
// Needs a QGuiApplication (fonts).
double HeightOfPoints(const Handwriting& hand, double points, double cellWidth);

// A character written by a real hand, as a grey picture of it: Ink holds Width x Height
// values row by row, 0 bare paper to 255 full ink (as scanned handwriting collections keep
// their digits).
struct InkedCharacter {
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> Ink;
};

// How a pupil puts pictures of handwriting into the cells, beside the shapes themselves:
// how tall, leaning, where in the cell, and how broad the scan shows the strokes.
struct InkedHand {
  double Height = 1.0;  // the ink's height, in cells
  // Lean: a point moves right by Slant x its height above the middle of the ink.
  double Slant = 0.0;
  // Strokes broader on each side by this many pixels of the picture (below 0: finer), as a
  // broader or finer pen, or a darker or lighter scan, shows them.
  double Stroke = 0.0;
  // Character i moved by Shifts[i] cells (right, down) from the middle of its column; none
  // given: every one in the middle.
  std::vector<QPointF> Shifts;
};

// A number written into a field.
struct WrittenNumber {
  QPointF FirstCell;       // the centre of the field's first cell, template pixels
  double CellWidth = 16;   // template pixels
  std::string Text;
  Handwriting Hand;
  // When not empty, character i is this picture rather than Text[i] in the hand's typeface:
  // scaled, as it stands (then leaned), so that its ink is Ink.Height cells tall but at most
  // 0.9 cells wide, and centred as a typeface digit is unless Ink moves it; a picture without
  // ink leaves its column empty.
  std::vector<InkedCharacter> Inked;
  InkedHand Ink;
};

// The bubbles to fill and the numbers to write. Element names are compared without regard
// to case.
class SheetMarks {
 public:
  // Fills the bubble of `option` (a character, or a checklist's option number) in item
  // `item` (1-based) of the element.
  SheetMarks& Mark(std::string_view element, int item, int option);
  // One answer per item: character i (from 0) is the option filled in item i + 1; a blank
  // leaves that item empty.
  SheetMarks& Answers(std::string_view element, std::string_view options);
  bool IsMarked(std::string_view element, int item, int option) const;
  // Writes text into a handwritten number field whose first cell's centre is firstCell
  // (template pixels): character i is centred on column i of the box the number reader
  // searches, which starts half a cell right of the first cell's centre and reaches from
  // half a cell above it to one cell below it; its middle is a quarter cell below the
  // centre. A blank leaves its column empty.
  SheetMarks& Write(QPointF firstCell, double cellWidth, std::string_view text,
                    const Handwriting& hand = {});
  // Writes the pictures of handwritten characters into a field the same way, one a column,
  // their ink `height` cells tall.
  SheetMarks& Write(QPointF firstCell, double cellWidth, std::vector<InkedCharacter> characters,
                    double height = 1.0);
  // The same, put into the cells as that hand puts them.
  SheetMarks& Write(QPointF firstCell, double cellWidth, std::vector<InkedCharacter> characters,
                    const InkedHand& hand);
  const std::vector<WrittenNumber>& Numbers() const { return numbers_; }

 private:
  std::map<std::string, std::vector<std::pair<int, int>>> marks_;
  std::vector<WrittenNumber> numbers_;
};

enum class PageColours {
  Auto,        // black and white for GIF, grey for PNG and JPEG
  BlackWhite,  // 1-bit, as a scanner in line-art mode
  Grey,        // 8-bit grey
};

// What the scanner does to the printed page.
struct ScanEffects {
  int Dpi = 200;
  double AngleDegrees = 0.0;  // turn about the image centre, positive clockwise on the image
  double ShiftX = 0.0;        // image pixels
  double ShiftY = 0.0;
  int BlurRadius = 0;         // box blur, pixels
  double Noise = 0.0;         // share of pixels set to black or white at random
  int Spots = 0;              // dark specks of one to three pixels across
  unsigned Seed = 1;          // the same seed gives the same page
  PageColours Colours = PageColours::Auto;
};

// A drawn page and where the sheet lies on it.
struct DrawnSheet {
  QImage Image;        // 8-bit grey
  double Scale = 1.0;  // image pixels per design pixel
  QTransform DesignToImage;
  QPointF TemplateOrigin;  // design pixels of template (0, 0): the frame's top-left line centre
  // The outer corners of the printed frame, as the outermost dark pixels of the unturned
  // page would lie, carried through the turn and shift.
  Point FrameTL, FrameTR, FrameBL, FrameBR;

  // Where a template point lands on the image (continuous pixel coordinates).
  QPointF TemplateToImage(double x, double y) const;
};

// Draws a sheet from a layout.
DrawnSheet DrawTestSheet(const SheetLayout& layout, const SheetMarks& marks,
                         const ScanEffects& scan);

// The binarised page of a drawn sheet (dark below grey 128), for tests that skip the file.
DarkPixelArray PageBitsOf(const DrawnSheet& sheet);

// A pencil line drawn on the scanned page from one image point to another: grey level 0
// (black) to 255, width in image pixels, no smoothing so every pixel of it has that grey.
void DrawPencilStroke(DrawnSheet& sheet, QPointF from, QPointF to, int grey, double width);

// Saves the page through the engine's picture writer; the extension chooses GIF, PNG,
// JPEG or BMP. Throws the writer's ImageError when the file cannot be written.
void SaveTestSheet(const DrawnSheet& sheet, const std::filesystem::path& path,
                   PageColours colours = PageColours::Auto);

// Draws a sheet for a template file (read with the engine's template reader) and saves it.
// Throws std::runtime_error with the reader's message when the template cannot be used.
DrawnSheet DrawTestSheet(const std::filesystem::path& templatePath, const SheetMarks& marks,
                         const ScanEffects& scan);
DrawnSheet DrawTestSheetFile(const std::filesystem::path& templatePath, const SheetMarks& marks,
                             const ScanEffects& scan, const std::filesystem::path& outPath);

}  // namespace qvr
