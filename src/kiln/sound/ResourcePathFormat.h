#pragma once

#include <string>
#include <string_view>

namespace Kiln {

// Resource paths are written as composite formats with one numbered placeholder, like
// "Common/SE/SE{0:D3}": "{0}" is the id in decimal, "{0:Dn}" the id with at least n digits,
// zero-padded (a minus sign goes in front of the padding), and "{{" / "}}" are literal braces.
// Keeping the formats in that form lets the path texts stay exactly as the assets are named.
// Anything else in braces is a programming error and throws std::invalid_argument.
std::string FormatResourcePath(std::string_view format, int id);

}  // namespace Kiln
