// End to end as a new user: a sheet with ID, name, checklist and answer blocks is designed
// and saved, answers are typed into the generator's entry window, the filled sheet is
// printed (to a PDF printer, then rendered by pdftoppm as a scanner would) or saved as the
// preview's GIF, and the real qvrX reads the pages back into its catalogue.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>

#include "designer/app/designer_window.h"
#include "designer/app/new_from_template_dialog.h"
#include "designer/app/window_driver_test.h"
#include "designer/editors/answer_form_window.h"
#include "designer/editors/preview.h"
#include "designer/file/typetable.h"
#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "designer/editors/exam_sheets_test.h"
#include "testsupport/desktop.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

int RowOf(AnswerFormWindow& g, const std::string& name) {
  for (int i = 0; i < g.AnswerGrid->rowCount(); ++i)
    if (g.AnswerGrid->item(i, 3)->text().toStdString() == name) return i;
  return -1;
}

// The entry window: a press on the row's name, one key per item (each key moves on to the
// next item; a blank skips the item with Down; digits 1 to 5 on the number pad), then OK.
void TypeInEntryWindow(AnswerFormWindow& g, const std::string& name, const std::string& keys) {
  const int row = RowOf(g, name);
  ASSERT_GE(row, 0) << name;
  const QPoint at = g.AnswerGrid->visualRect(g.AnswerGrid->model()->index(row, 3)).center();
  QTest::mousePress(g.AnswerGrid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(g.AnswerGrid->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(g.EntryWindow->isVisible());
  for (const char k : keys) {
    if (k >= '1' && k <= '5')
      QTest::keyClick(g.EntryGrid, static_cast<Qt::Key>(k), Qt::KeypadModifier);
    else if (k != ' ')
      QTest::keyClick(g.EntryGrid, static_cast<Qt::Key>(k));
    else
      QTest::keyClick(g.EntryGrid, Qt::Key_Down);
  }
  QTest::mouseClick(g.OkButton, Qt::LeftButton);
}

// "Val" typed straight into the answer grid.
void TypeInGrid(AnswerFormWindow& g, const std::string& name, const std::string& text) {
  const int row = RowOf(g, name);
  ASSERT_GE(row, 0) << name;
  g.AnswerGrid->setCurrentCell(row, 4);
  g.AnswerGrid->editItem(g.AnswerGrid->item(row, 4));
  // The editor just opened: one of a value typed before may still be there, hidden.
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : g.AnswerGrid->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QString::fromStdString(text));
  QTest::keyClick(editor, Qt::Key_Return);
  // Enter hands the value in once the event loop runs.
  QApplication::processEvents();
  EXPECT_EQ(g.AnswerGrid->item(row, 4)->text().toStdString(), text);
}

struct Catalogue {
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> sheets;  // by element name, plus "image"
};

Catalogue ReadCatalogue(const fs::path& batch) {
  Catalogue c;
  if (auto h = ReadLines(batch / "header_Full_katalog.txt")) c.header = *h;
  if (auto lines = ReadLines(batch / "Full_katalog.txt")) {
    for (const std::string& line : *lines) {
      const auto values = SplitCommaText(line);
      std::map<std::string, std::string> sheet;
      for (size_t i = 0; i < values.size(); ++i)
        sheet[i < c.header.size() ? c.header[i] : i == c.header.size() ? "image" : "#"] = values[i];
      c.sheets.push_back(sheet);
    }
  }
  return c;
}

int RunQvrX(const fs::path& tpl, const fs::path& home, std::string* err) {
  const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, home);
  *err = r.StdErr;
  return r.ExitCode;
}

bool PdfToPng(const fs::path& pdf, int dpi, const fs::path& png) {
  QProcess p;
  fs::path base = png;
  base.replace_extension();
  p.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", "-singlefile",
                       QString::fromStdString(pdf.string()), QString::fromStdString(base.string())});
  return p.waitForFinished(120000) && p.exitCode() == 0 && fs::exists(png);
}

struct Session {
  fs::path dir;
  std::unique_ptr<DesignerWindow> form;
  std::vector<std::string> messages;
  // The window's own message box, which the session stands in for.
  std::function<void(const std::string&)> windowMessage;
  fs::path printed;

  // The exam sheet, or the sheet `design` lays out.
  explicit Session(const std::string& name, const std::function<void(DesignDocument&)>& design = {}) {
    dir = FreshTestDir(name);
    fs::create_directories(dir / "prog");
    DesignDocument doc;
    if (design) design(doc);
    else testing::DesignExamSheet(doc, "MID TERM", "J2");
    std::string error;
    EXPECT_TRUE(WriteDesignFile(doc, dir / "exam.qvr", &error)) << error;
    form = std::make_unique<DesignerWindow>(dir / "prog", dir / "prog", "qvrE");
    form->show();
    windowMessage = form->ShowMessage;
    form->ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    form->OpenDocument = [](const QString&) {};
    printed = dir / "printed.pdf";
    form->ExecPrintDialog = [this](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(printed.string()));
      p.setPageSize(QPageSize(QPageSize::A4));
      return true;
    };
    // Opened from the recent list as a user would.
    form->RecentChoice->addItem(QString::fromStdString((dir / "exam.qvr").string()));
    form->RecentChoice->setCurrentIndex(form->RecentChoice->count() - 1);
    form->OpenChosenRecent();
  }

  // Opens the generator and types the answers of one sheet.
  AnswerFormWindow& Fill() {
    form->OpenAnswerForm();
    AnswerFormWindow& g = *form->AnswerForm;
    TypeInGrid(g, "ID", "40213");
    TypeInEntryWindow(g, "IDNAME", "DACE");
    TypeInEntryWindow(g, "J1", "ABCDE EDC2");
    TypeInEntryWindow(g, "J2", " 5 4 3 2 1");
    TypeInEntryWindow(g, "IDCek001", "C");
    return g;
  }

  void ExpectReadAsTyped(const fs::path& batch, size_t sheets) {
    std::string err;
    fs::create_directories(dir / "qvrx_home");
    ASSERT_EQ(RunQvrX(dir / "exam.qvr", dir / "qvrx_home", &err), 0) << err;
    const Catalogue c = ReadCatalogue(batch);
    ASSERT_EQ(c.sheets.size(), sheets) << err;
    for (const auto& s : c.sheets) {
      SCOPED_TRACE(s.at("image"));
      EXPECT_EQ(s.at("ID"), "40213");
      EXPECT_EQ(s.at("IDNAME"), "DACE  ");
      EXPECT_EQ(s.at("J1"), "ABCDE EDCB");
      EXPECT_EQ(s.at("J2"), " E D C B A");
      EXPECT_EQ(s.at("IDCek001"), "3");
    }
  }
};

TEST(GeneratorEndToEnd, PrintedFilledSheetReadsBackAsTyped) {
  Session s("e2e_print");
  ASSERT_EQ(s.form->State.Design.CurrentDesignPath, (s.dir / "exam.qvr").string());
  AnswerFormWindow& g = s.Fill();
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "J1"), 4)->text(), "ABCDE EDCb");
  QTest::mouseClick(g.PrintButton, Qt::LeftButton);
  EXPECT_TRUE(s.messages.empty());
  ASSERT_TRUE(fs::exists(s.printed));
  // The preview shows the same filled sheet.
  EXPECT_EQ(s.form->ViewTabs->currentWidget(), s.form->PreviewTab);

  const fs::path batch = s.dir / "exam";
  ASSERT_TRUE(PdfToPng(s.printed, 150, batch / "page150.png"));
  ASSERT_TRUE(PdfToPng(s.printed, 300, batch / "page300.png"));
  s.ExpectReadAsTyped(batch, 2);
}

TEST(GeneratorEndToEnd, PreviewGifReadsBackAsTyped) {
  Session s("e2e_gif");
  AnswerFormWindow& g = s.Fill();
  QTest::mouseClick(g.SaveButton, Qt::LeftButton);
  QTest::mouseClick(g.PreviewButton, Qt::LeftButton);
  s.form->PagePreview->AskSavePath = [](const QString& folder, const QString& name) {
    return folder + "/" + name;
  };
  s.form->PagePreview->SaveAsScannedPicture();
  const fs::path batch = s.dir / "exam";
  ASSERT_EQ(s.messages, std::vector<std::string>{(batch / "image0000.GIF").string() + "\nis saved"});
  s.ExpectReadAsTyped(batch, 1);

  // The answers were saved: the next session finds them.
  s.form->OpenAnswerForm();
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "J2"), 4)->text(), " e d c b a");
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "ID"), 4)->text(), "40213");
}

// Make Form Answer, an answer typed, Preview, then the preview's "Save To ....image0000.GIF"
// into the batch folder: the message saying it is saved stands above the generator, which
// stays on top, also after a click into the generator (which the window manager raises), so
// the Enter typed next closes a message the user sees. Hidden behind the generator, it took
// that Enter unseen, and the generator's buttons did nothing while it was up.
TEST(GeneratorEndToEnd, TheSavedMessageStaysAboveTheGenerator) {
  Session s("saved_message");
  s.form->ShowMessage = s.windowMessage;
  s.form->AnswerFormItem->trigger();
  ASSERT_NE(s.form->AnswerForm, nullptr);
  AnswerFormWindow& g = *s.form->AnswerForm;
  ASSERT_TRUE(g.isVisible());
  if (testing::OnDesktop()) {
    ASSERT_TRUE(testing::WaitUntilManaged(&g));
  }
  TypeInGrid(g, "J1", "ABCDE");
  QTest::mouseClick(g.PreviewButton, Qt::LeftButton);
  // The save dialog, answered with the name it proposes in the folder it opens at.
  s.form->PagePreview->AskSavePath = [](const QString& folder, const QString& name) { return folder + "/" + name; };
  std::vector<std::string> told;
  testsupport::WhenDialog<QMessageBox>([&](QMessageBox* box) {
    told.push_back(box->text().toStdString());
    if (testing::OnDesktop()) {
      EXPECT_TRUE(testing::WaitUntilManaged(box));
      EXPECT_TRUE(testing::StackedAbove(box, &g)) << "opened behind the generator";
      // The user clicks into the generator, which the window manager brings to the front.
      g.activateWindow();
      QTest::qWait(500);
      EXPECT_TRUE(testing::StackedAbove(box, &g)) << "behind the generator after a click into it";
    }
    QTest::keyClick(box, Qt::Key_Return);
  });
  s.form->PagePreview->SaveAsScannedItem->trigger();
  const fs::path gif = s.dir / "exam" / "image0000.GIF";
  EXPECT_EQ(told, std::vector<std::string>{gif.string() + "\nis saved"});
  EXPECT_TRUE(fs::exists(gif));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Where the window stands on the screen, its border included, once the window manager has
// taken it up and left it in its place (at once offscreen).
QRect SettledFrame(QWidget* w) {
  if (testing::OnDesktop()) {
    EXPECT_TRUE(testing::WaitUntilManaged(w)) << w->windowTitle().toStdString();
  }
  QRect last = w->frameGeometry();
  for (int i = 0; i < 30; ++i) {
    QTest::qWait(100);
    if (w->frameGeometry() == last) break;
    last = w->frameGeometry();
  }
  return last;
}

std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

QRect MenuBarOnScreen(DesignerWindow& form) {
  return QRect(form.menuBar()->mapToGlobal(QPoint(0, 0)), form.menuBar()->size());
}

// Whether the window, border included, lies whole on the free area of its screen, clear of
// the designer window's menu bar.
::testing::AssertionResult ClearOfTheMenusOnTheScreen(DesignerWindow& form, QWidget* w) {
  const QRect frame = SettledFrame(w);
  const QRect area = w->screen()->availableGeometry();
  if (!area.contains(frame))
    return ::testing::AssertionFailure() << Describe(frame) << " not whole on the screen " << Describe(area);
  if (frame.intersects(MenuBarOnScreen(form)))
    return ::testing::AssertionFailure() << Describe(frame) << " over the menu bar at "
                                         << Describe(MenuBarOnScreen(form));
  for (QToolBar* bar : form.findChildren<QToolBar*>())
    if (bar->isVisible() && bar->window() == &form &&
        frame.intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())))
      return ::testing::AssertionFailure() << Describe(frame) << " over the tool bar "
                                           << bar->objectName().toStdString();
  return ::testing::AssertionSuccess();
}

// Moves the window as a drag by its title bar does: its border's top left corner to `to`,
// asked of its native window, so that the window learns of its new place only afterwards.
void DragTo(QWidget* w, QPoint to) {
  w->windowHandle()->setFramePosition(to);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry().topLeft() == to; }, 3000))
      << "dragged to " << to.x() << "," << to.y() << ", stands at " << Describe(w->frameGeometry());
  SettledFrame(w);
}

// The designer window the active one, as after the user's click into it, standing still.
void DesignerInFront(Session& s) {
  ASSERT_TRUE(testsupport::ActivateWindow(s.form.get()));
  SettledFrame(s.form.get());
}

// File > Make Form Answer opens the generator beside the designer window, clear of its menus;
// closed and opened again, it comes back where it was, also where the user dragged it. Only
// a place over the designer window's menus or off the screen is given up, for one clear of
// the menus and whole on the screen. It opened centred over the designer window at each
// opening, on a desktop some 40 pixels lower the second time, and forgot where it was dragged.
TEST(GeneratorEndToEnd, MakeAnswerComesBackWhereItWasLeft) {
  Session s("answer_place");
  DesignerInFront(s);
  s.form->AnswerFormItem->trigger();
  AnswerFormWindow* g = s.form->AnswerForm;
  ASSERT_TRUE(g && g->isVisible());
  EXPECT_TRUE(ClearOfTheMenusOnTheScreen(*s.form, g));
  const QRect area = g->screen()->availableGeometry();
  const QRect menus = MenuBarOnScreen(*s.form);
  struct Case {
    const char* name;
    std::function<QPoint(QRect)> dragTo;  // where the user drags it first, if anywhere
    std::function<void()> close;
    bool stays;  // whether it comes back where it was left
  } cases[] = {
      {"closed with Esc", nullptr, [&] { QTest::keyClick(g, Qt::Key_Escape); }, true},
      {"closed by its close button", nullptr, [&] { g->close(); }, true},
      {"opened again at once", nullptr, [] {}, true},
      {"dragged to the bottom left", [&](QRect f) { return QPoint(area.left() + 40, area.bottom() - f.height() - 40); },
       [&] { g->close(); }, true},
      {"dragged onto the menu bar", [&](QRect f) { return QPoint(f.x(), menus.top()); }, [&] { g->close(); }, false},
      {"dragged partly off the screen", [&](QRect f) { return QPoint(area.right() - f.width() / 2, area.center().y()); },
       [&] { g->close(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dragTo) DragTo(g, c.dragTo(SettledFrame(g)));
    const QRect left = SettledFrame(g);
    c.close();
    QApplication::processEvents();
    DesignerInFront(s);
    s.form->AnswerFormItem->trigger();
    ASSERT_TRUE(g->isVisible());
    const QRect back = SettledFrame(g);
    if (c.stays) {
      EXPECT_EQ(back.topLeft(), left.topLeft()) << "left at " << Describe(left) << ", back at " << Describe(back);
    }
    EXPECT_TRUE(ClearOfTheMenusOnTheScreen(*s.form, g));
  }
}

// Make Answer and its entry window stay above the designer window after a click there, and
// minimised each goes alone, the designer window staying up: on a desktop without a task bar
// the whole program went, with nothing left to click. File > Make Form Answer and a press on
// the row bring them back where they were.
TEST(GeneratorEndToEnd, MakeAnswerMinimisesAlone) {
  Session s("answer_minimised");
  DesignerInFront(s);
  s.form->AnswerFormItem->trigger();
  AnswerFormWindow* g = s.form->AnswerForm;
  ASSERT_TRUE(g && g->isVisible());
  const QPoint at = g->AnswerGrid->visualRect(g->AnswerGrid->model()->index(RowOf(*g, "J1"), 3)).center();
  struct Case {
    const char* name;
    QWidget* window;
    std::function<void()> bringBack;
  } cases[] = {
      {"Make Answer", g, [&] { s.form->AnswerFormItem->trigger(); }},
      {"the entry window", g->EntryWindow,
       [&] { QTest::mouseClick(g->AnswerGrid->viewport(), Qt::LeftButton, {}, at); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.bringBack();
    ASSERT_TRUE(c.window->isVisible());
    EXPECT_TRUE(ClearOfTheMenusOnTheScreen(*s.form, c.window));
    const QRect before = SettledFrame(c.window);
    if (testing::OnDesktop()) {
      // The user clicks into the designer window, which the window manager raises.
      DesignerInFront(s);
      EXPECT_TRUE(testing::StackedAbove(c.window, s.form.get())) << "behind the designer window after a click there";
    }
    // Its title bar's minimise button.
    ASSERT_TRUE(testing::MinimiseByItsButton(c.window)) << "not minimised";
    QTest::qWait(300);
    EXPECT_FALSE(testing::HeldMinimised(s.form.get())) << "the designer window went with it";
    EXPECT_FALSE(s.form->isMinimized());
    if (c.window != g) {
      EXPECT_FALSE(testing::HeldMinimised(g)) << "Make Answer went with it";
    }
    if (s.form->isMinimized() || testing::HeldMinimised(s.form.get())) s.form->showMaximized();
    DesignerInFront(s);
    c.bringBack();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.window->isMinimized() && !testing::HeldMinimised(c.window); }, 3000))
        << "still minimised";
    EXPECT_TRUE(c.window->isVisible());
    EXPECT_EQ(SettledFrame(c.window).topLeft(), before.topLeft()) << "back at another place";
  }
}

// Make Answer dragged by the user to the middle of the screen, then a press on a row: the
// entry window opens where it leaves Make Answer in sight, its grid and its Ok Print and Save
// buttons, as the screen has room beside it. It opened in the middle of the screen, over them.
TEST(GeneratorEndToEnd, TheEntryWindowLeavesMakeAnswerInSight) {
  Session s("entry_place");
  if (!testing::OnDesktop()) GTEST_SKIP() << "placement is the window manager's";
  DesignerInFront(s);
  s.form->AnswerFormItem->trigger();
  AnswerFormWindow* g = s.form->AnswerForm;
  ASSERT_TRUE(g && g->isVisible());
  const QRect area = g->screen()->availableGeometry();
  const QRect frame = SettledFrame(g);
  DragTo(g, area.center() - QPoint(frame.width() / 2, frame.height() / 2));
  const QRect answers = SettledFrame(g);
  const QPoint at = g->AnswerGrid->visualRect(g->AnswerGrid->model()->index(RowOf(*g, "J1"), 3)).center();
  QTest::mouseClick(g->AnswerGrid->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(QTest::qWaitFor([&] { return g->EntryWindow->isVisible(); }, 3000));
  const QRect entry = SettledFrame(g->EntryWindow);
  EXPECT_FALSE(entry.intersects(answers)) << "the entry window at " << Describe(entry) << " over Make Answer at "
                                          << Describe(answers);
  EXPECT_TRUE(ClearOfTheMenusOnTheScreen(*s.form, g->EntryWindow));
}

// An ID of twelve digits and a name of twenty letters and blanks typed key by key on the
// entry grid, as into a spreadsheet: each key writes its character into the current item
// and moves on. Saved, JAWAB.txt holds them as typed (letters in upper case).
TEST(GeneratorEndToEnd, IdAndNameAreTypedKeyByKey) {
  Session s("e2e_typed", [](DesignDocument& doc) {
    testing::StartA4Design(doc);
    const int g = doc.GridSize;
    PlacedObject& id = testing::PlaceGridObject(doc, otId, "ID", 4 * g, 4 * g, 12, 11);
    id.ObjectText = "0123456789";
    id.Custom = "";
    PlacedObject& name = testing::PlaceGridObject(doc, otName, "IDNAME", 4 * g, 17 * g, 20, 27);
    name.ObjectText = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    name.Custom = "";
  });
  s.form->OpenAnswerForm();
  AnswerFormWindow& g = *s.form->AnswerForm;
  const std::pair<std::string, QString> typed[] = {{"ID", "198705122014"},
                                                   {"IDNAME", "Siti Nurhaliza Putri"}};
  for (const auto& [name, keys] : typed) {
    const int row = RowOf(g, name);
    ASSERT_GE(row, 0) << name;
    const QPoint at = g.AnswerGrid->visualRect(g.AnswerGrid->model()->index(row, 3)).center();
    QTest::mouseClick(g.AnswerGrid->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(g.EntryWindow->isVisible());
    ASSERT_EQ(g.EntryGrid->rowCount(), keys.size()) << name;
    QTest::keyClicks(g.EntryGrid, keys);
    // Every item holds its key; the last one is still the current item.
    for (int i = 0; i < keys.size(); ++i)
      EXPECT_EQ(g.EntryGrid->item(i, 1)->text().toStdString(), QString(keys.at(i)).toUpper().toStdString())
          << name << " item " << i;
    QTest::mouseClick(g.OkButton, Qt::LeftButton);
  }
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "ID"), 4)->text(), "198705122014");
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "IDNAME"), 4)->text(), "SITI NURHALIZA PUTRI");
  QTest::mouseClick(g.SaveButton, Qt::LeftButton);
  EXPECT_TRUE(s.messages.empty());
  const auto saved = ReadLines(s.dir / "exam" / "JAWAB.txt");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, (std::vector<std::string>{"[Answer]", "ID=198705122014", "IDNAME=SITI NURHALIZA PUTRI"}));
}

// Values a field cannot hold, typed into the generator as the issue's teacher did (letters
// in an ID of digits, thirteen answers for a block of five items, an option the checklist
// does not have): Preview and Ok Print say which were not taken and why, Ok Print before
// its print dialog, where the print can still be cancelled, and the printed form read back
// by qvrX holds the rest. They went unsaid, the form lacking them without a word. The
// answers stay as typed.
TEST(GeneratorEndToEnd, ValuesAFieldCannotHoldAreNamed) {
  Session s("e2e_not_held", [](DesignDocument& doc) {
    testing::StartA4Design(doc);
    const int g = doc.GridSize;
    PlacedObject& id = testing::PlaceGridObject(doc, otId, "ID", 4 * g, 4 * g, 8, 11);
    id.ObjectText = "0123456789";
    id.Custom = "";
    PlacedObject& block = testing::PlaceGridObject(doc, otAnswer, "J002", 16 * g, 4 * g, 6, 5);
    block.ObjectText = "ABCDE";
    block.Number = 1;
    PlacedObject& cek = testing::PlaceGridObject(doc, otChecklist, "IDCek001", 16 * g, 12 * g, 8, 1);
    cek.ObjectText = "1.A\\/2.B\\/3.O";
  });
  s.form->OpenAnswerForm();
  AnswerFormWindow& g = *s.form->AnswerForm;
  TypeInGrid(g, "ID", "12AB5678");
  TypeInGrid(g, "J002", "ABCDEFGHIJKLM");
  TypeInGrid(g, "IDCek001", "Z");
  const std::string told =
      "These answers are not on the form:\r\n"
      "ID: \"AB\" (items 3 to 4) are not among its choices \"0123456789\".\r\n"
      "IDCek001: \"Z\" marks option 10, which it does not have.\r\n"
      "J002 has 5 items: \"FGHIJKLM\" (items 6 to 13) are left out.";
  QTest::mouseClick(g.PreviewButton, Qt::LeftButton);
  EXPECT_EQ(s.messages, std::vector<std::string>{told});

  s.messages.clear();
  std::vector<size_t> toldAtDialog;
  auto print = s.form->ExecPrintDialog;
  s.form->ExecPrintDialog = [&](QPrinter& p) {
    toldAtDialog.push_back(s.messages.size());
    return print(p);
  };
  QTest::mouseClick(g.PrintButton, Qt::LeftButton);
  EXPECT_EQ(s.messages, std::vector<std::string>{told});
  EXPECT_EQ(toldAtDialog, std::vector<size_t>{1}) << "said before the print dialog";
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "ID"), 4)->text(), "12AB5678");
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "J002"), 4)->text(), "ABCDEFGHIJKLM");

  // The form holds what was taken.
  const fs::path batch = s.dir / "exam";
  ASSERT_TRUE(PdfToPng(s.printed, 150, batch / "page.png"));
  std::string err;
  fs::create_directories(s.dir / "qvrx_home");
  RunQvrX(s.dir / "exam.qvr", s.dir / "qvrx_home", &err);
  const Catalogue c = ReadCatalogue(batch);
  ASSERT_EQ(c.sheets.size(), 1u) << err;
  EXPECT_EQ(c.sheets[0].at("ID"), "12  5678");
  EXPECT_EQ(c.sheets[0].at("J002"), "ABCDE");
  EXPECT_EQ(c.sheets[0].at("IDCek001"), "");
}

// File > Make Form Answer, "12345" typed into the ID's value, then File > Make Form Answer
// again, Make Answer left shown or minimised: it comes forward as it was, the ID typed, and
// Save writes it to JAWAB.txt. The grid was built again from the file, and the ID vanished
// without a word. An object deleted meanwhile leaves the grid, the typed ID staying. Another
// design taken up (File > Open, File > New, New From Template) puts it away, and opened
// again it shows that design's rows, nothing typed for the design before.
TEST(GeneratorEndToEnd, MakeAnswerComesBackWithWhatWasTyped) {
  Session s("answer_kept");
  DesignDocument other;
  testing::DesignExamSheet(other, "FINAL", "J7");
  std::string error;
  ASSERT_TRUE(WriteDesignFile(other, s.dir / "final.qvr", &error)) << error;
  s.form->AskQuestion = [](const std::string&, bool) { return Reply::No; };
  s.form->ChooseOpenFile = [&](const std::string&, const std::string&) { return (s.dir / "final.qvr").string(); };
  auto names = [](AnswerFormWindow& g) {
    std::vector<std::string> out;
    for (int i = 0; i < g.AnswerGrid->rowCount(); ++i) out.push_back(g.AnswerGrid->item(i, 3)->text().toStdString());
    return out;
  };

  s.form->AnswerFormItem->trigger();
  AnswerFormWindow& g = *s.form->AnswerForm;
  ASSERT_TRUE(g.isVisible());
  TypeInGrid(g, "ID", "12345");
  for (const bool minimised : {true, false}) {
    SCOPED_TRACE(minimised ? "minimised" : "shown");
    if (minimised) {
      ASSERT_TRUE(testing::MinimiseByItsButton(&g)) << "not minimised";
    }
    ASSERT_TRUE(testsupport::ActivateWindow(s.form.get()));
    s.form->AnswerFormItem->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return g.isVisible() && !g.isMinimized() && !testing::HeldMinimised(&g); }, 5000))
        << "still minimised";
    EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "ID"), 4)->text(), "12345");
  }
  QTest::mouseClick(g.SaveButton, Qt::LeftButton);
  EXPECT_TRUE(s.messages.empty());
  const auto saved = ReadLines(s.dir / "exam" / "JAWAB.txt");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->at(1), "ID=12345");

  // J2 deleted on the page while Make Answer is up.
  s.form->ViewTabs->setCurrentWidget(s.form->DesignTab);
  const int j2 = s.form->State.IndexOfName("J2");
  ASSERT_GE(j2, 0);
  QTest::mouseClick(s.form->CanvasView, Qt::LeftButton, {}, windowdriver::Center(s.form->State, j2));
  ASSERT_EQ(s.form->State.SelectedIndices(), std::vector<int>{j2});
  s.form->DeleteItem->trigger();
  TypeInGrid(g, "J1", "ABCDE");
  s.form->AnswerFormItem->trigger();
  EXPECT_EQ(names(g), (std::vector<std::string>{"ID", "IDNAME", "IDCek001", "J1"}));
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "ID"), 4)->text(), "12345");
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "J1"), 4)->text(), "ABCDE");

  const struct {
    const char* name;
    std::function<void()> take;
    std::vector<std::string> rows;
  } others[] = {
      {"File > Open", [&] { s.form->OpenItem->trigger(); }, {"ID", "IDNAME", "IDCek001", "J1", "J7"}},
      {"File > New", [&] { s.form->NewItem->trigger(); }, {}},
      {"New From Template",
       [&] {
         s.form->NewFromTemplateItem->trigger();
         s.form->TemplateDialog->TemplateList->setCurrentRow(1);
         QTest::mouseClick(s.form->TemplateDialog->ApplyButton, Qt::LeftButton);
       },
       {}},
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other.name);
    if (s.form->State.Design.CurrentDesignPath != (s.dir / "exam.qvr").string()) {
      ASSERT_TRUE(s.form->OpenDesign((s.dir / "exam.qvr").string()));
    }
    s.form->AnswerFormItem->trigger();
    TypeInGrid(g, "ID", "12345");
    ASSERT_TRUE(testing::MinimiseByItsButton(&g)) << "not minimised";
    ASSERT_TRUE(testsupport::ActivateWindow(s.form.get()));
    other.take();
    EXPECT_FALSE(g.isVisible()) << "left up with the rows of the design before";
    s.form->AnswerFormItem->trigger();
    ASSERT_TRUE(g.isVisible());
    if (!other.rows.empty()) {
      EXPECT_EQ(names(g), other.rows);
    }
    for (int i = 0; i < g.AnswerGrid->rowCount(); ++i)
      EXPECT_EQ(g.AnswerGrid->item(i, 4)->text(), "") << g.AnswerGrid->item(i, 3)->text().toStdString();
  }
}

// A press on a row of Make Answer opens the entry window with a row per item, every row whole
// and no scroll bar, whatever the font: a 5-item ID showed four and a half rows and a scroll
// bar, the last item cut until scrolled.
TEST(GeneratorEndToEnd, MakeAnswerEntryShowsEveryItemWhole) {
  const QFont before = QApplication::font();
  // The tests after this one get the font back, whatever it ends with.
  const std::shared_ptr<void> fontBack(nullptr, [before](void*) { QApplication::setFont(before); });
  for (const int pixels : {0, 16, 24}) {
    SCOPED_TRACE(pixels ? std::to_string(pixels) + " pixel font" : "the desktop's font");
    QFont font = before;
    if (pixels) font.setPixelSize(pixels);
    QApplication::setFont(font);
    Session s("answer_entry_" + std::to_string(pixels));
    s.form->AnswerFormItem->trigger();
    AnswerFormWindow& g = *s.form->AnswerForm;
    for (const char* name : {"ID", "J1", "IDCek001"}) {
      SCOPED_TRACE(name);
      const int row = RowOf(g, name);
      ASSERT_GE(row, 0);
      // The user scrolls the row into sight, then presses it.
      const QModelIndex cell = g.AnswerGrid->model()->index(row, 3);
      g.AnswerGrid->scrollTo(cell);
      QTest::mouseClick(g.AnswerGrid->viewport(), Qt::LeftButton, {}, g.AnswerGrid->visualRect(cell).center());
      // On a desktop the window is mapped, and so exposed, once the window manager has taken it
      // up, which on a busy machine can take longer than Qt's own wait for exposure.
      if (testing::OnDesktop()) {
        ASSERT_TRUE(testing::WaitUntilManaged(g.EntryWindow));
      }
      ASSERT_TRUE(QTest::qWaitForWindowExposed(g.EntryWindow));
      QTableWidget* grid = g.EntryGrid;
      const int items = g.AnswerGrid->item(row, 2)->text().toInt();
      ASSERT_EQ(grid->rowCount(), items);
      // Laid out at the size it was given.
      EXPECT_TRUE(QTest::qWaitFor([&] { return grid->viewport()->height() > 0; }, 5000));
      QApplication::processEvents();
      EXPECT_FALSE(grid->verticalScrollBar()->isVisible()) << "a scroll bar";
      const QRect shown = grid->viewport()->rect();
      for (int i = 0; i < items; ++i) {
        const QRect cell = grid->visualRect(grid->model()->index(i, 1));
        EXPECT_TRUE(shown.contains(cell)) << "item " << i + 1 << " at " << Describe(cell) << " of " << Describe(shown);
        EXPECT_GE(cell.height(), grid->fontMetrics().height()) << "item " << i + 1 << " cut";
      }
      QTest::mouseClick(g.CloseButton, Qt::LeftButton);
    }
  }
}

}  // namespace
}  // namespace qvr
