// The page's script and style, built into the library from resources/view.
#pragma once

#include <string_view>

namespace DWFView {

extern const std::string_view kPageScript;
extern const std::string_view kPageStyle;

}  // namespace DWFView
