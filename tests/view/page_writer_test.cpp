/*
 * Writes small JSON documents to the temporary directory, renders them with WritePage and examines
 * the page as plain text. Blocks cuts out the embedded data blocks, and FromBase64 followed by
 * Inflated turns a block's body back into JSON. The tests check that text from a package opens no
 * element of its own and that splitting items into blocks loses and repeats none.
 */
#include "view/page_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::string WriteDocument(const std::string& name, const json& data) {
    const std::string path = testing::TempDir() + name;
    // The stream is a temporary, so the file is flushed and closed before its path is returned.
    std::ofstream(path) << data.dump();
    return path;
}

std::string Page(const std::string& path, const DWFView::PageOptions& options) {
    std::string page;
    DWFJson::JsonStringSink sink(page);
    EXPECT_EQ(DWFView::WritePage(path, "", options, sink), 0);
    return page;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    // Searching on from at + 1 counts overlapping matches too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct Block {
    std::string kind;
    std::string body;
};

std::vector<Block> Blocks(const std::string& page) {
    std::vector<Block> blocks;
    const std::string open = "<script type=\"application/json\" data-kind=\"";
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
        const size_t kindEnd = page.find('"', at + open.size());
        // The body starts after the tag's closing bracket, whatever attributes follow data-kind,
        // and runs to the next closing script tag.
        const size_t body = page.find('>', kindEnd) + 1;
        blocks.push_back({page.substr(at + open.size(), kindEnd - at - open.size()),
                          page.substr(body, page.find("</script>", body) - body)});
    }
    return blocks;
}

std::string FromBase64(const std::string& text) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    // Six bits come in per digit and a byte goes out once eight are there: for "Zg==" the digits
    // 25 and 32 give 12 bits, whose upper eight are 102, "f"; the padding is skipped and the last
    // four bits are dropped.
    for (const char c : text) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = c == '=' ? nullptr : std::char_traits<char>::find(digits, 64, c);
        if (at == nullptr) continue;
        bits = bits << 6 | static_cast<uint32_t>(at - digits);
        if ((count += 6) >= 8) out += static_cast<char>(bits >> (count -= 8));
    }
    return out;
}

std::string Inflated(const std::string& deflated) {
    z_stream stream{};
    inflateInit2(&stream, -15);
    std::string out;
    char buffer[4096];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    int result = Z_OK;
    // The output size is unknown, so inflate is called again with an emptied buffer until it stops
    // giving Z_OK; anything but Z_STREAM_END then fails the test.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    EXPECT_EQ(result, Z_STREAM_END);
    return out;
}

const char kInjection[] = "</script><img src=x onerror=alert(1)>";

TEST(PageWriter, PackageTextOpensNoElementInAnyEncoding) {
    const json data = {{"description", kInjection},
                       {"items", {{{"itemID", kInjection}, {"description", kInjection}}}}};
    const std::string path = WriteDocument("view_injection.json", data);
    for (const bool deflate : {false, true}) {
        DWFView::PageOptions options;
        options.deflate = deflate;
        options.packageName = kInjection;
        const std::string page = Page(path, options);
        // meta, structure, the index and the items, then the page's own script.
        EXPECT_EQ(Count(page, "<script"), 5u);
        EXPECT_EQ(Count(page, "</script>"), 5u);
        EXPECT_EQ(Count(page, "<img"), 0u);
        EXPECT_NE(page.find("<title>&lt;/script&gt;&lt;img"), std::string::npos);
    }
}

TEST(PageWriter, ItemBlocksReadInOrderGiveEveryItemOnce) {
    json items = json::array();
    for (int i = 0; i < 5; ++i)
        items.push_back({{"itemID", "P-" + std::to_string(i)}, {"description", "part"}});
    const std::string path = WriteDocument("view_blocks.json", {{"items", items}});
    DWFView::PageOptions options;
    // Five items at two per block make blocks of 2, 2 and 1; the bodies are inflated without
    // setting options.deflate, so the test relies on deflating being the default.
    options.itemsPerBlock = 2;
    std::vector<std::string> ids;
    size_t indexRows = 0;
    for (const Block& block : Blocks(Page(path, options))) {
        if (block.kind != "items" && block.kind != "index") continue;
        const json part = json::parse(Inflated(FromBase64(block.body)));
        EXPECT_LE(part.size(), 2u);
        if (block.kind == "index") indexRows += part.size();
        else
            for (const json& item : part) ids.push_back(item["itemID"]);
    }
    EXPECT_EQ(indexRows, 5u);
    EXPECT_EQ(ids, (std::vector<std::string>{"P-0", "P-1", "P-2", "P-3", "P-4"}));
}

}  // namespace
