// Name, version and copyright notice of the program, and its icon.
#pragma once

#include <QIcon>
#include <QString>

inline const QString kProgramName = QStringLiteral("Termulo");
// TERMULO_VERSION is the version of the CMake project.
inline const QString kVersionText = QStringLiteral("Termulo Version " TERMULO_VERSION);
inline const QString kCopyrightNotice = QStringLiteral("© 2026 die Termulo-Autoren");

// The application icon, with its 16 x 16 and 32 x 32 images.
QIcon AppIcon();
