// The window's system menu, to which the program adds its own commands. Only Windows lets a
// program into that menu; where the window manager owns it, the window's context menu (right
// click) holds the program's commands instead.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QMenu;
class QWidget;

class SystemMenu : public QObject {
  Q_OBJECT

 public:
  // Gets the command id and its parameter; returns false to leave the command to the toolkit.
  using Handler = std::function<bool(int id, qintptr parameter)>;

  SystemMenu(QWidget& window, Handler handler);
  ~SystemMenu() override;

  void AppendSeparator();
  void AppendItem(int id, const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window;
  Handler handler;
  QMenu* menu = nullptr;
  class NativeCommands;
  std::unique_ptr<NativeCommands> nativeCommands;
};
