#include "SystemMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

// Hands the WM_SYSCOMMAND messages of one window to the handler.
class SystemMenu::NativeCommands : public QAbstractNativeEventFilter {
 public:
  NativeCommands(HWND window, Handler& handler) : window(window), handler(handler) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~NativeCommands() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

  bool nativeEventFilter(const QByteArray&, void* message, qintptr* result) override {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->hwnd != window || msg->message != WM_SYSCOMMAND) return false;
    if (!handler(static_cast<int>(msg->wParam), static_cast<qintptr>(msg->lParam))) return false;
    *result = 0;
    return true;
  }

 private:
  HWND window;
  Handler& handler;
};

SystemMenu::SystemMenu(QWidget& window, Handler handler)
    : QObject(&window), window(window), handler(std::move(handler)) {
  nativeCommands =
      std::make_unique<NativeCommands>(reinterpret_cast<HWND>(window.winId()), this->handler);
}

SystemMenu::~SystemMenu() = default;

void SystemMenu::AppendSeparator() {
  if (HMENU native = GetSystemMenu(reinterpret_cast<HWND>(window.winId()), FALSE)) {
    AppendMenuW(native, MF_SEPARATOR, 0, nullptr);
  }
}

void SystemMenu::AppendItem(int id, const QString& text) {
  if (HMENU native = GetSystemMenu(reinterpret_cast<HWND>(window.winId()), FALSE)) {
    AppendMenuW(native, MF_STRING, static_cast<UINT_PTR>(id),
                reinterpret_cast<const wchar_t*>(text.utf16()));
  }
}

bool SystemMenu::eventFilter(QObject* watched, QEvent* event) {
  return QObject::eventFilter(watched, event);
}

#else

class SystemMenu::NativeCommands {};

SystemMenu::SystemMenu(QWidget& window, Handler handler)
    : QObject(&window), window(window), handler(std::move(handler)), menu(new QMenu(&window)) {
  window.installEventFilter(this);
}

SystemMenu::~SystemMenu() = default;

void SystemMenu::AppendSeparator() { menu->addSeparator(); }

void SystemMenu::AppendItem(int id, const QString& text) {
  QAction* item = menu->addAction(text);
  connect(item, &QAction::triggered, this, [this, id] { handler(id, 0); });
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

#endif
