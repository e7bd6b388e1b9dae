// The dialog layer and the engine speak UTF-8; the windows speak UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace termulo {

std::wstring WidenUtf8(std::string_view text);
std::string NarrowToUtf8(std::wstring_view text);

}  // namespace termulo
