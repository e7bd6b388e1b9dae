// The application icon, with its 16 x 16 and 32 x 32 images.
#pragma once

#include <QIcon>

QIcon AppIcon();
