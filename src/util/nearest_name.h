// The known name nearest to one that was mistyped, for the "did you mean" of messages: the
// fewest insertions, deletions, substitutions and swaps of neighbours (a swap counts one,
// so "raed" is one from "read"), with letters compared case-sensitively. Only a name close
// enough to be a slip of the fingers is offered: at most one edit for a name of up to four
// characters, at most two for a longer one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace DWFUtil {

// The edits between a and b.
size_t EditDistance(std::string_view a, std::string_view b);

// The first of the names nearest to typed, or "" when none is close enough (or typed is
// one of them).
std::string NearestName(std::string_view typed, const std::vector<std::string_view>& names);

// " (did you mean NAME?)" for the nearest name, or "".
std::string DidYouMean(std::string_view typed, const std::vector<std::string_view>& names);

}  // namespace DWFUtil
