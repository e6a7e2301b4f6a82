#include "json/json_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DWFJson::Detail::FindSpecial;
using DWFJson::Detail::FindSpecialPadded;
using DWFJson::Detail::IsStringSpecial;

// The block scans find the first special byte wherever it lies in a block, for every
// length and alignment, as a byte-by-byte scan does.
TEST(JsonScanTest, FindsTheFirstSpecialByteAsAPlainLoopDoes) {
    const unsigned char specials[] = {'"', '\\', 0x00, 0x1F, 0x80, 0xFF, 0xC3};
    const unsigned char plain[] = {' ', '!', '#', '[', ']', 'a', 0x7F, 0x20};
    std::vector<char> bytes(128 + 64);
    for (size_t start = 0; start < 8; ++start) {
        for (size_t length = 0; length <= 48; ++length) {
            for (size_t hit = 0; hit <= length; ++hit) {
                for (const unsigned char special : specials) {
                    for (size_t i = 0; i < bytes.size(); ++i)
                        bytes[i] = char(plain[(i * 7 + hit) % sizeof plain]);
                    if (hit < length) bytes[start + hit] = char(special);
                    // A second special after the first, and one just past the range.
                    if (hit + 3 < length) bytes[start + hit + 3] = '"';
                    bytes[start + length] = '\\';
                    const char* begin = bytes.data() + start;
                    const char* end = begin + length;
                    const char* expected = begin;
                    while (expected < end &&
                           !IsStringSpecial(static_cast<unsigned char>(*expected)))
                        ++expected;
                    ASSERT_EQ(FindSpecial(begin, end) - begin, expected - begin)
                        << start << " " << length << " " << hit;
                    ASSERT_EQ(FindSpecialPadded(begin, end) - begin, expected - begin)
                        << start << " " << length;
                }
            }
        }
    }
}

}  // namespace
