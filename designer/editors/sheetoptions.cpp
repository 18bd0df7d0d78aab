#include "designer/editors/sheetoptions.h"

#include "designer/render/layout.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

ColourParts ColourPartsOf(int colour) {
  return {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
}

int ColourNumber(int red, int green, int blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

int GridSizeClassOfText(const std::string& text) {
  double v = 16;
  const std::string t = Trim(text);
  if (!t.empty() && !TryParseDecimal(t, v)) v = 16;
  return GridSizeClass(v);
}

const std::vector<std::string>& RegionItems() {
  static const std::vector<std::string> items = {"Full Paper", "Left Half   ", "Top Half   ",
                                                 "LandScape "};
  return items;
}

const std::vector<std::string>& FormSizeItems() {
  static const std::vector<std::string> items = {"A4",     "Folio", "AF",     "A3",
                                                 "Custom", "A5",    "Letter", "Legal"};
  return items;
}

const std::vector<std::string>& InitialPageTypeItems() {
  static const std::vector<std::string> items = {"0 Questionnaire", "1 Examination",
                                                 "2 Grouped Exam", "3 TOEFL",
                                                 "4 Multipage List"};
  return items;
}

void SheetOptionsState::ShowOptions() {
  Opsi().StrongBorder = S.StrongBorderDefault;
  Visible = true;
}

void SheetOptionsState::SetPageTypeList() { PageTypeList = PageTypeItems(); }

void SheetOptionsState::LogChange(const std::string& label) {
  if (!Visible) return;
  S.TakeSnapshot("-" + label);
}

void SheetOptionsState::UserChanged() {
  if (Visible) S.Design.Modified = true;
}

void SheetOptionsState::SetAnswerKeyId(const std::string& text) {
  Opsi().Edit1 = text;
  UserChanged();
}

void SheetOptionsState::SetPageType(int index) {
  Opsi().JenisLembar_PageType = index;
  Opsi().PageTypeChanged();
  UserChanged();
  LogChange("PageType ");
}

std::optional<std::string> SheetOptionsState::SetGridSizeText(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  int v = ParseIntDef(t, 0);
  if (v < 8) v = 8;
  if (v > 30) v = 30;
  Opsi().cbSNAP = std::to_string(v);
  UserChanged();
  ApplyPageLayout();
  return Opsi().cbSNAP;
}

std::string SheetOptionsState::GridSizeLeftEmpty() {
  if (Hooks.ShowMessage) Hooks.ShowMessage("SNAP null");
  return Opsi().cbSNAP;
}

void SheetOptionsState::ApplyPageLayout() {
  // The page first, then the zoom takes the new grid, and only then is the form size
  // (the page less two grid cells) stored.
  S.Design.ApplyPageLayout(Opsi().UkuranKertas, "opsi.sbubah");
  S.ApplyZoomState();
  ApplyZoom();
  S.Design.StorePageSizeExtras();
  ExtrasChanged();
  LogChange("Opsi");
}

void SheetOptionsState::SetGridColour(int colour) {
  Opsi().ColorBox1 = colour;
  UserChanged();
  if (Hooks.RedrawPage) Hooks.RedrawPage();
  LogChange("GirdColor ");
}

void SheetOptionsState::SetItemNumberSize(int value) {
  Opsi().SpinSize_number = value;
  UserChanged();
}

void SheetOptionsState::SetPageNumberSize(int value) {
  Opsi().PageNumberSpinEdit1 = value;
  UserChanged();
}

void SheetOptionsState::SetBubblePadding(const std::string& text) {
  Opsi().cBRadius = text;
  // The padding is kept in the Extras row of that name, so it is saved with the design and
  // an older row read from the file cannot bring the old padding back.
  ExtrasGrid& extras = S.Design.Extras;
  if (extras.HasRow("padding"))
    extras.SetExtraValue("padding", text);
  else
    extras.AddExtraIfMissing("padding", text);
  UserChanged();
  ExtrasChanged();
  ApplyZoom();
  LogChange("Opsi");
}

void SheetOptionsState::SetTransparentText(bool on) {
  Opsi().Transparansi = on;
  UserChanged();
  RepaintTexts();
  LogChange("Footer");
}

void SheetOptionsState::SetFooterText(bool on) {
  Opsi().CheckFooter = on;
  UserChanged();
  RepaintTexts();
  LogChange("Footer");
}

void SheetOptionsState::SetStrongBorder(bool on) {
  Opsi().StrongBorder = on;
  S.StrongBorderDefault = on;
  LogChange("StrongBorder");
}

void SheetOptionsState::SetRectangleMarks(bool on) {
  Opsi().MarkerBox1 = on;
  UserChanged();
  ApplyPageLayout();
}

void SheetOptionsState::SetPrinterLeftPadding(bool on) { Opsi().ishp_printer = on; }

void SheetOptionsState::SetOrientation(int index) {
  Opsi().RGO = index;
  if (Hooks.RedrawPage) Hooks.RedrawPage();
}

void SheetOptionsState::SetPrintColour(int colour) {
  Opsi().ColorBox3 = colour;
  UserChanged();
  if (!S.DesignOpen) return;
  Opsi().PrintColour = colour;
  RepaintGrids();
  LogChange("ColorPrint");
}

void SheetOptionsState::SetZebraColour(int colour) {
  Opsi().ColorZebra = colour;
  UserChanged();
  RepaintGrids();
  LogChange("ZebraColor");
}

void SheetOptionsState::SetZebra(bool on) {
  Opsi().CheckZebra = on;
  Opsi().ColorZebraEnabled = on;
  UserChanged();
  RepaintGrids();
}

void SheetOptionsState::SetBlackTitles(bool on) {
  Opsi().isblacktitle = on;
  UserChanged();
}

void SheetOptionsState::SetOmrColour(int colour) {
  Opsi().ColorBox2 = colour;
  UserChanged();
  if (!S.DesignOpen) return;
  Opsi().OmrColour = colour;
  RepaintGrids();
}

void SheetOptionsState::SetRegion(int index) {
  if (index < 0 || index >= static_cast<int>(RegionItems().size())) return;
  Opsi().UkuranKertas = index;
  S.Design.ApplyPageLayout(index, "opsi.UkuranKertas");
  UkuranKertasEnabled = true;
  UserChanged();
  ApplyZoom();
  ExtrasChanged();
  LogChange("FormSize " + RegionItems()[static_cast<size_t>(index)]);
}

void SheetOptionsState::SetFormSize(int index) {
  if (index < 0 || index >= static_cast<int>(FormSizeItems().size())) return;
  Opsi().RadioSize = index;
  UserChanged();
  if (index == 4) return;
  // A paper size chosen by name ends the custom size the Extras editor set; else the
  // writer would find the custom texts and turn the form size back to Custom.
  Opsi().CustomInUse = false;
  S.Design.ApplyPageLayout(Opsi().UkuranKertas, "opsi.RadioSize");
  UkuranKertasEnabled = true;
  ApplyZoom();
  ExtrasChanged();
  LogChange("FormSize " + FormSizeItems()[static_cast<size_t>(index)]);
}

bool SheetOptionsState::AskCustomSize() {
  Opsi().RadioSize = 4;
  UkuranKertasEnabled = false;
  const bool confirmed = S.AskCustomPageSize();
  if (confirmed) {
    UkuranKertasEnabled = true;
    UserChanged();
    ApplyZoom();
    ExtrasChanged();
  }
  return confirmed;
}

void SheetOptionsState::SetTopMargin(int value) { Opsi().SpinTopMargin = value; }

void SheetOptionsState::SetLeftMargin(int value) { Opsi().SpinLeftMargin = value; }

void SheetOptionsState::SetSourceType(int index) {
  Opsi().Brosk = index;
  UserChanged();
}

}  // namespace qvr
