// The folders of the user's files, as far as the program picks them itself.
#pragma once

#include <string>

namespace termulo {

// Where the first file dialog of a run opens: empty, the system's choice from the working folder,
// unless the working folder is no place for the user's files (the program's own folder, where the
// Start menu entry and the installer's last page start it, or a folder that takes no new files);
// then the user's Documents folder.
std::wstring FirstFileDialogFolder();

}  // namespace termulo
