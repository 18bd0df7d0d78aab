#pragma once
// The XML report window, formerly TXML: writes a grid as XML with its style sheet and shows it
// as a table (the XML turned into HTML by the program's XSL, in the style sheet's look). Its
// "Save" copies the pair under a new name.
#include <QWidget>
#include <functional>
#include <string>

#include "results/data/stringgrid.h"

class QAction;
class QMenuBar;
class QTextBrowser;

namespace qvr {

class XmlReportWindow : public QWidget {
  Q_OBJECT

 public:
  explicit XmlReportWindow(QWidget* parent = nullptr);

  // Writes the style sheet and the XML (".xml" appended when the path lacks it), then shows
  // it. False (the user told) when it could not be written.
  bool ExportGridXml(const StringGrid& grid, const std::string& path);
  // Caption := path; the table shown; "Save" offered only for a path holding "xml.xml".
  void ShowXml(const std::string& path);
  // "Save": the pair under a name chosen in a save dialog.
  void SaveUnderNewName();

  // The last export's files, and the data file the save dialog starts from.
  std::string XmlFilePath, CssFilePath, DataFilePath;
  // Asked for a file name to save under (title, folder, proposed name); empty is Cancel.
  // The default is a save dialog.
  std::function<std::string(const std::string& title, const std::string& folder,
                            const std::string& name)>
      ChooseSaveFile;
  // Messages for the user; the default is a message box.
  std::function<void(const std::string&)> Message;

  QMenuBar* MenuBar = nullptr;
  QAction* SaveItem = nullptr;
  QTextBrowser* HtmlView = nullptr;

 private:
  void Tell(const std::string& text);
};

}  // namespace qvr
