/*
 * Builds the XML report window and runs its three steps. ExportGridXml writes the grid through the
 * XML export command and records the XML and style-sheet paths. ShowXml renders a file as HTML in
 * a text browser and, on first showing, sizes the window to the table. The Save menu item copies
 * the recorded pair under a name the user picks. Messages and the file question go through the
 * optional Message and ChooseSaveFile callbacks, and fall back to a message box and a save dialog.
 */
#include "results/data/ui/xml_report_window.h"

#include <QAction>
#include <QMenuBar>
#include <QTextBrowser>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/ui/dialogs.h"
#include "engine/ui/opening_size.h"
#include "engine/ui/owned_window.h"
#include "results/commands/xmlexport.h"

namespace qvr {

namespace fs = std::filesystem;

XmlReportWindow::XmlReportWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("TXML");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  MenuBar = new QMenuBar(this);
  SaveItem = MenuBar->addAction("Save");
  SaveItem->setObjectName("Save1");
  SaveItem->setEnabled(false);
  layout->setMenuBar(MenuBar);
  HtmlView = new QTextBrowser;
  HtmlView->setObjectName("WebBrowser1");
  layout->addWidget(HtmlView);
  resize(800, 600);
  OpenAsOwnedWindow(this);
  connect(SaveItem, &QAction::triggered, this, [this] { SaveUnderNewName(); });
}

void XmlReportWindow::Tell(const std::string& text) {
  if (Message) Message(text);
  else ShowMessageBox(this, "XML", QString::fromStdString(text));
}

// The free function is named with its namespace because, inside this member, the unqualified name
// ExportGridXml would find the member itself.
bool XmlReportWindow::ExportGridXml(const StringGrid& grid, const std::string& path) {
  const XmlExportResult r = qvr::ExportGridXml(grid, path);
  if (!r.Ok) {
    Tell(r.Message);
    return false;
  }
  XmlFilePath = r.XmlFilePath.string();
  CssFilePath = r.CssFilePath.string();
  ShowXml(XmlFilePath);
  return true;
}

void XmlReportWindow::ShowXml(const std::string& path) {
  setWindowTitle(QString::fromStdString(path));
  SaveItem->setEnabled(XmlSaveEnabled(path));
  std::string error;
  if (auto html = XmlToHtml(path, error)) HtmlView->setHtml(QString::fromUtf8(html->data(), static_cast<qsizetype>(html->size())));
  else HtmlView->setPlainText(QString::fromStdString(error));
  // Opened as wide as the table (within the screen), at least as large as it was.
  if (!isVisible()) {
    // Ideal width of the laid-out HTML, plus both frame edges and a scroll bar. For example, 611.3
    // with frame 1 and scroll bar 16 gives 612 + 2 + 16 = 630.
    const int table = static_cast<int>(std::ceil(HtmlView->document()->idealWidth())) + 2 * HtmlView->frameWidth() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, HtmlView);
    OpenWhole(this, QSize(std::max(width(), table), height()));
  }
  ShowInFront(this);
}

// Proposes the data file's name with ".xml" in the data file's folder; "/d/exam.qvr" offers
// "exam.xml" in "/d". The copy is made from the last export's pair.
void XmlReportWindow::SaveUnderNewName() {
  const fs::path data(DataFilePath);
  fs::path proposed = data.filename();
  proposed.replace_extension(".xml");
  std::string chosen;
  if (ChooseSaveFile) {
    chosen = ChooseSaveFile("Save XML File", data.parent_path().string(), proposed.string());
  } else {
    chosen = AskSaveFile(this, "Save XML File", QString::fromStdString((data.parent_path() / proposed).string()),
                         "XML File (*.xml)")
                 .toStdString();
  }
  // An empty choice is Cancel: nothing is copied and nothing is said.
  if (chosen.empty()) return;
  const XmlExportResult r = SaveXmlCopy(XmlFilePath, CssFilePath, chosen);
  if (!r.Ok) Tell(r.Message);
}

}  // namespace qvr
