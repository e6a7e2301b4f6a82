/*
 * Suggests a known name for a mistyped one. Each candidate gets an edit distance from the typed
 * text, the lowest within a length-dependent limit wins, and the message fragment is built from
 * it, with an empty string standing for no suggestion.
 */
#include "util/nearest_name.h"

#include <algorithm>

namespace DWFUtil {

namespace {

size_t MostEdits(std::string_view typed) { return typed.size() <= 4 ? 1 : 2; }

}  // namespace

// Three rows of the usual table suffice for the swaps of neighbours.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, substitution});
            // "raed" against "read" reaches this at i = 3, j = 3 and takes before[1] + 1 = 1,
            // where two substitutions would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        // The finished row becomes previous and the one above it before; row gets old storage that
        // the next pass overwrites.
        before.swap(previous);
        previous.swap(row);
    }
    return previous[b.size()];
}

std::string NearestName(std::string_view typed, const std::vector<std::string_view>& names) {
    std::string_view nearest;
    // One above the limit, so the strict comparison below both enforces the limit and keeps the
    // first of equals.
    size_t fewest = MostEdits(typed) + 1;
    for (const std::string_view name : names) {
        const size_t edits = EditDistance(typed, name);
        if (edits == 0) return std::string();
        if (edits < fewest) {
            fewest = edits;
            nearest = name;
        }
    }
    return std::string(nearest);
}

std::string DidYouMean(std::string_view typed, const std::vector<std::string_view>& names) {
    const std::string nearest = NearestName(typed, names);
    return nearest.empty() ? std::string() : " (did you mean " + nearest + "?)";
}

}  // namespace DWFUtil
