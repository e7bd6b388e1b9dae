#include "AppIcon.h"

// Q_INIT_RESOURCE must stand outside any namespace; a static library needs it, or the linker
// drops the resource data.
static bool InitResources() {
  Q_INIT_RESOURCE(termulo);
  return true;
}

QIcon AppIcon() {
  static const bool resourcesReady = InitResources();
  Q_UNUSED(resourcesReady);
  QIcon icon;
  icon.addFile(QStringLiteral(":/termulo/termulo-16.png"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/termulo/termulo-32.png"), QSize(32, 32));
  return icon;
}
