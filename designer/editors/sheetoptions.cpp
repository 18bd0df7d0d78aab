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

void SheetOptionsState::LogOptionChange(const std::string& label) {
  if (!Visible) return;
  S.TakeSnapshot("-" + label);
}

void SheetOptionsState::UserChanged() {
  if (Visible) S.Design.Modified = true;
}

void SheetOptionsState::Edit1Change(const std::string& text) {
  Opsi().Edit1 = text;
  UserChanged();
}

void SheetOptionsState::JenisLembar_PageTypeChange(int index) {
  Opsi().JenisLembar_PageType = index;
  Opsi().PageTypeChanged();
  UserChanged();
  LogOptionChange("PageType ");
}

std::optional<std::string> SheetOptionsState::cbSNAPChange(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  int v = ParseIntDef(t, 0);
  if (v < 8) v = 8;
  if (v > 30) v = 30;
  Opsi().cbSNAP = std::to_string(v);
  UserChanged();
  sbubahClick();
  return Opsi().cbSNAP;
}

std::string SheetOptionsState::cbSNAPLeftEmpty() {
  if (Hooks.ShowMessage) Hooks.ShowMessage("SNAP null");
  return Opsi().cbSNAP;
}

void SheetOptionsState::sbubahClick() {
  // The page first, then the zoom takes the new grid, and only then is the form size
  // (the page less two grid cells) stored.
  S.Design.ApplyPageLayout(Opsi().UkuranKertas, "opsi.sbubah");
  S.ApplyZoomState();
  ApplyZoom();
  S.Design.StorePageSizeExtras();
  ExtrasChanged();
  LogOptionChange("Opsi");
}

void SheetOptionsState::ColorBox1Change(int colour) {
  Opsi().ColorBox1 = colour;
  UserChanged();
  if (Hooks.RedrawPage) Hooks.RedrawPage();
  LogOptionChange("GirdColor ");
}

void SheetOptionsState::SpinSize_numberChange(int value) {
  Opsi().SpinSize_number = value;
  UserChanged();
}

void SheetOptionsState::PageNumberSpinEdit1Change(int value) {
  Opsi().PageNumberSpinEdit1 = value;
  UserChanged();
}

void SheetOptionsState::cBRadiusChange(const std::string& text) {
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
  LogOptionChange("Opsi");
}

void SheetOptionsState::TransparansiClick(bool on) {
  Opsi().Transparansi = on;
  UserChanged();
  RepaintTexts();
  LogOptionChange("Footer");
}

void SheetOptionsState::CheckFooterClick(bool on) {
  Opsi().CheckFooter = on;
  UserChanged();
  RepaintTexts();
  LogOptionChange("Footer");
}

void SheetOptionsState::StrongBorderClick(bool on) {
  Opsi().StrongBorder = on;
  S.StrongBorderDefault = on;
  LogOptionChange("StrongBorder");
}

void SheetOptionsState::MarkerBox1Click(bool on) {
  Opsi().MarkerBox1 = on;
  UserChanged();
  sbubahClick();
}

void SheetOptionsState::ishp_printerClick(bool on) { Opsi().ishp_printer = on; }

void SheetOptionsState::RGOClick(int index) {
  Opsi().RGO = index;
  if (Hooks.RedrawPage) Hooks.RedrawPage();
}

void SheetOptionsState::ColorBox3Change(int colour) {
  Opsi().ColorBox3 = colour;
  UserChanged();
  if (!S.DesignOpen) return;
  Opsi().PrintColour = colour;
  RepaintGrids();
  LogOptionChange("ColorPrint");
}

void SheetOptionsState::ColorZebraChange(int colour) {
  Opsi().ColorZebra = colour;
  UserChanged();
  RepaintGrids();
  LogOptionChange("ZebraColor");
}

void SheetOptionsState::CheckZebraClick(bool on) {
  Opsi().CheckZebra = on;
  Opsi().ColorZebraEnabled = on;
  UserChanged();
  RepaintGrids();
}

void SheetOptionsState::isblacktitleClick(bool on) {
  Opsi().isblacktitle = on;
  UserChanged();
}

void SheetOptionsState::ColorBox2Change(int colour) {
  Opsi().ColorBox2 = colour;
  UserChanged();
  if (!S.DesignOpen) return;
  Opsi().OmrColour = colour;
  RepaintGrids();
}

void SheetOptionsState::UkuranKertasChange(int index) {
  if (index < 0 || index >= static_cast<int>(RegionItems().size())) return;
  Opsi().UkuranKertas = index;
  S.Design.ApplyPageLayout(index, "opsi.UkuranKertas");
  UkuranKertasEnabled = true;
  UserChanged();
  ApplyZoom();
  ExtrasChanged();
  LogOptionChange("FormSize " + RegionItems()[static_cast<size_t>(index)]);
}

void SheetOptionsState::RadioSizeClick(int index) {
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
  LogOptionChange("FormSize " + FormSizeItems()[static_cast<size_t>(index)]);
}

bool SheetOptionsState::BitBtn1Click() {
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

void SheetOptionsState::SpinTopMarginChange(int value) { Opsi().SpinTopMargin = value; }

void SheetOptionsState::SpinLeftMarginChange(int value) { Opsi().SpinLeftMargin = value; }

void SheetOptionsState::BroskClick(int index) {
  Opsi().Brosk = index;
  UserChanged();
}

}  // namespace qvr
