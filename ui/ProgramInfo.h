// Name, version and copyright notice of the program, and its icon.
#pragma once

#include <QIcon>
#include <QString>

inline const QString kProgramName = QStringLiteral("Termulo");
inline const QString kVersionText = QStringLiteral("Termulo Version 0.5.3");
inline const QString kCopyrightNotice = QStringLiteral("© 2026 die Termulo-Autoren");

// The application icon, with its 16 x 16 and 32 x 32 images.
QIcon AppIcon();
