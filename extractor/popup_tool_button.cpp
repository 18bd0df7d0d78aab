/*
 * Builds a tool-bar button with a drop-down menu whose caption and visible items follow a
 * PopupButtonModel. AddItem appends to the model, the menu's actions and the handlers together, so
 * one index names the same item in all three. A menu action runs its own handler with the action
 * as sender; a press of the button asks the model which item it stands for and runs that handler
 * with the button as sender. Every change to the model ends in Show, which copies the caption and
 * item visibility back onto the widgets.
 */
#include "extractor/popup_tool_button.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace qvr {

// Any sender that is not a tool button, such as a menu action, counts as a menu item.
ClickSource SourceOf(QObject* sender) {
  if (!sender) return ClickSource::Code;
  if (qobject_cast<QToolButton*>(sender)) return ClickSource::ToolButton;
  return ClickSource::MenuItem;
}

PopupToolButton::PopupToolButton(const QString& buttonName, const QString& menuName,
                                 QWidget* parent)
    : QObject(parent) {
  button_ = new QToolButton(parent);
  button_->setObjectName(buttonName);
  button_->setPopupMode(QToolButton::MenuButtonPopup);
  button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  menu_ = new QMenu(button_);
  menu_->setObjectName(menuName);
  button_->setMenu(menu_);
  // A press runs the command the button stands for, with the button as sender.
  connect(button_, &QToolButton::clicked, this, [this] {
    // A negative index means the button stands for no item; an empty handler is skipped.
    const int item = model_.Press();
    if (item >= 0 && handlers_[static_cast<size_t>(item)]) handlers_[static_cast<size_t>(item)](button_);
  });
}

QAction* PopupToolButton::AddItem(const QString& name, const QString& caption, Handler click) {
  model_.AddItem(name.toStdString(), caption.toStdString());
  QAction* a = menu_->addAction(caption);
  a->setObjectName(name);
  actions_.push_back(a);
  handlers_.push_back(std::move(click));
  // The index is fixed at the moment the item is added.
  const size_t index = handlers_.size() - 1;
  connect(a, &QAction::triggered, this, [this, a, index] {
    if (handlers_[index]) handlers_[index](a);
  });
  Show();
  return a;
}

QAction* PopupToolButton::Item(const QString& name) const {
  const int i = model_.Find(name.toStdString());
  return i < 0 ? nullptr : actions_[static_cast<size_t>(i)];
}

void PopupToolButton::Adopt(const QString& name) {
  model_.Adopt(model_.Find(name.toStdString()));
  Show();
}

void PopupToolButton::AdoptFrom(QObject* sender, const QString& name) {
  model_.Click(model_.Find(name.toStdString()), SourceOf(sender));
  Show();
}

void PopupToolButton::ShowInstead(const QString& text) {
  instead_ = text;
  Show();
}

void PopupToolButton::Show() {
  // An empty override text falls back to the caption of the model's current item.
  button_->setText(instead_.isEmpty() ? QString::fromStdString(model_.Caption()) : instead_);
  for (int i = 0; i < model_.Count(); ++i) actions_[static_cast<size_t>(i)]->setVisible(model_.Visible(i));
}

}  // namespace qvr
