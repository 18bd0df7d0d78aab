// Drives the designer window in tests as a user does: menus opened and clicked caption by
// caption, drags with the mouse, keys to the focused widget. Shared by the window tests.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "designer/app/designer_window.h"

namespace qvr::windowdriver {

// A fresh, empty scratch folder <QVR_HOME or temp>/<group>/<name>.
inline std::filesystem::path Folder(const std::string& group, const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : std::filesystem::temp_directory_path().string()) / group / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Opens the menu bar entry and walks the captions down to the command, clicking each.
inline void ClickMenu(QMainWindow& w, const std::vector<QString>& path) {
  QMenuBar* bar = w.menuBar();
  QAction* top = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == path[0]) top = a;
  ASSERT_NE(top, nullptr) << path[0].toStdString();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
  QMenu* menu = top->menu();
  for (size_t k = 1; k < path.size(); ++k) {
    ASSERT_TRUE(menu && menu->isVisible()) << path[k].toStdString();
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == path[k]) item = a;
    ASSERT_NE(item, nullptr) << path[k].toStdString();
    const QPoint at = menu->actionGeometry(item).center();
    if (item->menu()) {
      QTest::mouseMove(menu, at);
      QTest::mouseClick(menu, Qt::LeftButton, {}, at);
      // The sub-menu opens after the style's delay, longer on some desktops: the user waits
      // until it shows.
      menu = item->menu();
      ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
          << path[k].toStdString() << " did not open its menu";
    } else {
      QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    }
  }
  QApplication::processEvents();
}

// Menus and the size tip take the activation away under the offscreen platform; keys go
// to the focused widget of the active window.
inline void Focus(QWidget* w) {
  w->window()->activateWindow();
  QApplication::setActiveWindow(w->window());
  w->setFocus();
  QApplication::processEvents();
}

inline void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
  QTest::mousePress(w, Qt::LeftButton, mods, from);
  QTest::mouseMove(w, (from + to) / 2);
  QTest::mouseMove(w, to);
  QTest::mouseRelease(w, Qt::LeftButton, mods, to);
}

// Types a zoom into the zoom box and presses Enter, as the user sets "Fit" or "200 %".
inline void TypeZoom(DesignerWindow& f, const QString& text) {
  QComboBox* zoom = f.ZoomChoice;
  zoom->setFocus();
  zoom->lineEdit()->selectAll();
  QTest::keyClicks(zoom->lineEdit(), text);
  QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
  QApplication::processEvents();
}

// The centre of object i on the canvas.
inline QPoint Center(const DesignerState& s, int i) {
  const SizeRect r = s.ObjectCanvasRect(i);
  return {r.left + r.width / 2, r.top + r.height / 2};
}

}  // namespace qvr::windowdriver
