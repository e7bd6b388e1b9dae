// Name, version and copyright notice of the program, as the dialogs show them (UTF-8). Defined
// with the templates, whose captions hold them.
#pragma once

#include <string_view>

namespace termulo {

// Also the caption of every message box.
extern const std::string_view kProgramName;
// TERMULO_VERSION is the version of the CMake project.
extern const std::string_view kVersionText;
extern const std::string_view kCopyrightNotice;
// The holders of the copyright, as the programs' version information names their maker.
extern const std::string_view kAuthors;

}  // namespace termulo
