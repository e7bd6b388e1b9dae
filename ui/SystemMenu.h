// The window's system menu, to which the program adds its own commands. Where the window manager
// owns that menu, the window's context menu (right click) holds the program's commands instead.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

class SystemMenu : public QObject {
  Q_OBJECT

 public:
  // Gets the id of the chosen command.
  using Handler = std::function<void(int id)>;

  SystemMenu(QWidget& window, Handler handler);

  void AppendSeparator();
  void AppendItem(int id, const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window;
  Handler handler;
  QMenu* menu;
};
