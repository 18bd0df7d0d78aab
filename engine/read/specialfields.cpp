// The readers of fields that are not bubbles: barcodes and handwritten numbers.
#include <algorithm>

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/options/extractor_options.h"
#include "engine/read/pagereader.h"
#include "engine/recognise/barcode.h"
#include "engine/recognise/handwriting.h"
#include "engine/recognise/recogniser_handoff.h"
#include "engine/template/template_model.h"

namespace qvr {

// The frame comes from BarcodeFieldRect. With Code39Only set, the own decoder reads first. The
// zbarimg tool runs at most once per ReadFields call, because ReadFields resets barcodeToolRan_.
// Its text is then reused for every barcode element of the sheet.
void PageReader::ReadBarcodeField(int n) {
  if (CellCount(n) == 0 || !judge_.PageBits) return;
  const BubbleCell& first = model_.ElementCells[n][0];
  const Point p = TemplateToImage(judge_.Transform, first.X, first.Y);
  const int rows = model_.ElementSize[n].y;
  const BarcodeRect rect = BarcodeFieldRect(p, model_.CellWidth, judge_.Transform.ScaleX,
                                            model_.ElementSize[n].x, rows);
  ui_.DrawFrame(rect.Left, rect.Top, rect.Right, rect.Bottom, TraceColor{0, 255, 255});

  std::string text;
  if (settings_.Code39Only) {
    Code39Settings settings;
    settings.BarcodeLineGap = settings_.BarcodeLineGap;
    settings.BarcodeMinimumLength = settings_.BarcodeMinimumLength;
    settings.ShowBarcodeLine = settings_.ShowBarcodeLine;
    settings.CellWidth = model_.CellWidth;
    Code39Decoder decoder(*judge_.PageBits, settings, ui_);
    text = decoder.ReadCode39(rect);
  }
  // The tool is asked when the own decoder is off, when it reports '~', or when it reads nothing
  // but blanks.
  if (!settings_.Code39Only || text.find('~') != std::string::npos || Trim(text).empty()) {
    if (!barcodeToolRan_) {
      barcodeToolRan_ = true;
      const BarcodeToolResult tool = RunZbarimg(ImagePath);
      if (tool.status == BarcodeToolResult::Status::Failed) {
        // A broken reader must not look like a sheet without a barcode.
        barcodeToolText_ = "~";
        Notes.push_back(tool.Message);
        ui_.StatusText(tool.Message);
      } else {
        barcodeToolText_ = tool.Text;
      }
    }
    text = barcodeToolText_;
  }
  // The text is drawn centred across the frame, a third of the field height below its top. For
  // example, 5 rows of 20 pixels put it about 33 pixels down.
  const int e = RoundHalfEven(model_.CellWidth * judge_.Transform.ScaleX);
  const int x = rect.Left + std::max(0, (rect.Right - rect.Left - SheetListTextWidth(text)) / 2);
  DrawText(x, rect.Top + Div(e * rows, 3), text);
  // Stars are drawn but not kept, so a read of "*12345*" stores "12345".
  text.erase(std::remove(text.begin(), text.end(), '*'), text.end());
  FieldValue = text;
}

// The page copy pageBitsNum_ is made once per round and shared by every handwritten field in that
// round. HandwritingReader gets both the copy and the page, together with the loaded rules or,
// without them, the shipped rules. Rules the reader could not use are kept in
// HandwritingRulesNotRead.
void PageReader::ReadHandwrittenField(int n) {
  if (CellCount(n) == 0 || !judge_.PageBits) return;
  if (!pageBitsNumFresh_) {
    pageBitsNum_ = *judge_.PageBits;
    pageBitsNumFresh_ = true;
  }
  const BubbleCell& first = model_.ElementCells[n][0];
  const NumberFieldBox box = NumberFieldBoxAt(
      TemplateToImage(judge_.Transform, first.X, first.Y), model_.CellWidth,
      judge_.Transform.ScaleX, judge_.Transform.ScaleY, model_.ElementSize[n].x,
      model_.ElementSize[n].y);
  const TracerRules& rules = HandwritingRules ? *HandwritingRules : ShippedTracerRules();
  HandwritingReader reader(pageBitsNum_, *judge_.PageBits, rules, ui_);
  reader.ReadHandwrittenNumber(box.Left, box.Top, box.Right, box.Bottom, FieldValue);
  if (!rules.Unreadable.empty()) HandwritingRulesNotRead = rules.Unreadable;
}

// The box sits one cell above the element's first row. For example, with c = 20 and the first cell
// at (60, 100), it starts at (47, 68) and is 24 pixels high. The answer is only drawn 25 pixels
// above the box, and FieldValue is not changed.
void PageReader::HandToRecogniser(int n) {
  if (CellCount(n) == 0 || !judge_.PageBits) return;
  const BubbleCell& first = model_.ElementCells[n][0];
  const Point p = TemplateToImage(judge_.Transform, first.X, first.Y);
  const int c = RoundHalfEven(model_.CellWidth * judge_.Transform.ScaleX);
  const int left = p.x - Div(c, 2) - 3;
  const int top = p.y - Div(c, 2) - c - 2;
  const int width = model_.ElementSize[n].x * c + 6;
  const int height = c + 4;
  ui_.DrawFrame(left, top, left + width, top + height, TraceColor{255, 0, 0});
  RecogniserAnswer answer;
  if (Recogniser)
    answer = Recogniser->Recognise(*judge_.PageBits, left, top, width, height,
                                   model_.ElementName[n], FieldValue);
  if (!answer.Message.empty()) ui_.StatusText(answer.Message);
  // Per-character offsets are used only when there is exactly one offset for each character;
  // otherwise the whole text is drawn at the box's left.
  if (answer.Offsets.size() == answer.Text.size() && !answer.Offsets.empty()) {
    for (size_t i = 0; i < answer.Text.size(); ++i)
      DrawText(left + 2 + answer.Offsets[i], top - 25, std::string(1, answer.Text[i]));
  } else {
    DrawText(left + 2, top - 25, answer.Text);
  }
}

}  // namespace qvr
