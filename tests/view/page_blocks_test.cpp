/*
 * Tests the helpers a page is built from: base64 text, the hash form used in policies, raw
 * deflate, and the two escapers that keep markup out of scripts and HTML. Deflate output is not
 * compared byte by byte but read back through InflateRaw, so any valid encoding of the input
 * passes.
 */
#include "view/page_blocks.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

using DWFView::Base64;

TEST(PageBlocks, Base64OfEveryPaddingAndOfHighBytes) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe", "//4="},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const auto& c : cases) EXPECT_EQ(Base64(c.bytes.data(), c.bytes.size()), c.text) << c.text;
}

TEST(PageBlocks, Sha256AsAPolicyNamesIt) {
    EXPECT_EQ(DWFView::Sha256Base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    EXPECT_EQ(DWFView::Sha256Base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
}

std::string InflateRaw(const std::string& deflated, size_t size) {
    z_stream stream{};
    // Negative window bits select raw deflate, so a zlib header in front of the data would not be
    // accepted.
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    // The spare byte leaves output room even for an empty input and lets one byte too many show up
    // as a mismatch.
    std::string out(size + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

TEST(PageBlocks, DeflateRawReadsBackWithoutAnyHeader) {
    // The fixed seed gives the same noise in every run; random bytes hardly compress, so the
    // output is about as long as the 1 MiB input.
    std::mt19937 random(7);
    std::string noise(1 << 20, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    for (const std::string& bytes : {std::string(), std::string("items"), noise}) {
        const std::string deflated = DWFView::DeflateRaw(bytes);
        EXPECT_EQ(InflateRaw(deflated, bytes.size()), bytes);
    }
}

TEST(PageBlocks, ScriptSafeSinkEscapesEveryOpeningBracket) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"<", "\\u003c"},
        {"\"</script><img src=x>\"", "\"\\u003c/script>\\u003cimg src=x>\""},
        {"a<<b", "a\\u003c\\u003cb"},
    };
    for (const auto& c : cases) {
        std::string written;
        DWFJson::JsonStringSink target(written);
        DWFView::ScriptSafeSink sink(target);
        // Write answers 0 for the empty string too, and the target holds the escaped text as soon
        // as it returns.
        EXPECT_EQ(sink.Write(c.in, std::char_traits<char>::length(c.in)), 0);
        EXPECT_EQ(written, c.out);
    }
}

TEST(PageBlocks, HtmlTextWritesMarkupAsEntities) {
    EXPECT_EQ(DWFView::HtmlText("<a href=\"x\">&'</a>"),
              "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
    EXPECT_EQ(DWFView::HtmlText("P-100 \xc3\xa9"), "P-100 \xc3\xa9");
}

}  // namespace
