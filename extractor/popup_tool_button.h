#pragma once
// A big drop-down button of the main window's tool bar: a QToolButton with a menu of
// commands, shown as its PopupButtonModel says. Each item has a click handler that gets
// the sender of the click: the item's action when chosen from the menu, the tool button
// when the button itself is pressed (it then runs the handler of the item it stands for).
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

#include "extractor/toolbar_adopt.h"

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace qvr {

class PopupToolButton : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(QObject* sender)>;
  // The button gets the object name buttonName, its menu menuName.
  PopupToolButton(const QString& buttonName, const QString& menuName, QWidget* parent);

  QToolButton* Button() const { return button_; }
  QMenu* Menu() const { return menu_; }
  const PopupButtonModel& Model() const { return model_; }

  // Adds an item (object name, caption) with its click handler. Returns its action.
  QAction* AddItem(const QString& name, const QString& caption, Handler click);
  QAction* Item(const QString& name) const;
  // The button takes over the named item (see PopupButtonModel::Adopt); at start it
  // stands for its own item this way.
  void Adopt(const QString& name);
  // The adopt rule of a command's click: adopts unless the sender is a tool button (a
  // null sender is code and adopts).
  void AdoptFrom(QObject* sender, const QString& name);
  // A text the button shows in place of its command's caption (an empty text ends it).
  void ShowInstead(const QString& text);

 private:
  void Show();
  QToolButton* button_ = nullptr;
  QMenu* menu_ = nullptr;
  PopupButtonModel model_;
  std::vector<QAction*> actions_;
  std::vector<Handler> handlers_;
  QString instead_;
};

// The source of a click as the adopt rule sees it.
ClickSource SourceOf(QObject* sender);

}  // namespace qvr
