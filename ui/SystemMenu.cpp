#include "SystemMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

SystemMenu::SystemMenu(QWidget& window, Handler handler)
    : QObject(&window), window(window), handler(std::move(handler)), menu(new QMenu(&window)) {
  window.installEventFilter(this);
}

void SystemMenu::AppendSeparator() { menu->addSeparator(); }

void SystemMenu::AppendItem(int id, const QString& text) {
  QAction* item = menu->addAction(text);
  connect(item, &QAction::triggered, this, [this, id] { handler(id); });
}

// Right clicks on the window, or on a control that has no context menu of its own, reach the
// window.
bool SystemMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window && event->type() == QEvent::ContextMenu) {
    menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QObject::eventFilter(watched, event);
}
