/*
 * Checks how a request path becomes a content type and the bytes of an embedded file. The fixture
 * compresses small texts with Brotli and records them with their original sizes, and the table
 * made from them is asked to resolve paths. Stored files come back decompressed, page paths get
 * the root document, and missing or damaged assets give no result.
 */
#include "config/asset_table.h"

#include <brotli/encode.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace orvane {
namespace {

// A small table built the way the build tool builds the real one.
class Fixture {
  public:
    // Compresses the text and stores it under the path. A corrupt entry keeps only the first half
    // of its compressed bytes but still records the full original size, so decompression cannot
    // finish.
    void add(std::string path, const std::string& text, bool corrupt = false)
    {
        std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
        // Passed in as the room available and set by the encoder to the bytes written, hence the
        // resize afterwards.
        std::size_t size = out.size();
        BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                              reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
        out.resize(size);
        if (corrupt)
            out.resize(out.size() / 2);
        paths_.push_back(std::move(path));
        data_.push_back(std::move(out));
        files_.push_back({paths_.back(), data_.back(), text.size()});
    }
    AssetTable table() const { return AssetTable(files_); }

  private:
    // Adding to the end of a deque leaves earlier elements where they are, so references to them
    // stay valid; a vector could move them when it grows.
    std::deque<std::string> paths_;
    std::deque<std::vector<unsigned char>> data_;
    std::vector<EmbeddedFile> files_;
};

TEST(ContentType, FollowsTheExtension)
{
    struct Case {
        const char* path;
        const char* type;
    };
    // The last case has a dot in its folder but none in its file name, so it must not be read as
    // having an extension.
    for (auto c : {Case{"/index.html", "text/html; charset=utf-8"},
                   Case{"/assets/index-C5UNAcQA.js", "text/javascript; charset=utf-8"},
                   Case{"/assets/index-DdbRtLn8.css", "text/css; charset=utf-8"},
                   Case{"/assets/orvane-logo-Cc7850vy.svg", "image/svg+xml"},
                   Case{"/assets/ClashDisplay-Medium-BPdWq--j.woff2", "font/woff2"},
                   Case{"/assets/icon.png", "image/png"}, Case{"/assets/data.json", "application/json"},
                   Case{"/assets/archive.bin", "application/octet-stream"},
                   Case{"/assets.d/noext", "application/octet-stream"}})
        EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

class AssetLookup : public ::testing::Test {
  protected:
    AssetLookup()
    {
        fixture.add("/index.html", "<!doctype html><div id=\"root\"></div>");
        // The long run of one letter compresses to a small fraction of its size, so the output is
        // far larger than the stored data.
        fixture.add("/assets/index-abc.js", std::string(5000, 'x') + "console.log(1)");
        fixture.add("/assets/broken.css", "body { color: red }", true);
    }
    Fixture fixture;
};

TEST_F(AssetLookup, ServesFilesDecompressedWithTheirType)
{
    auto table = fixture.table();
    auto js = table.resolve("/assets/index-abc.js");
    ASSERT_TRUE(js);
    EXPECT_EQ(js->bytes, std::string(5000, 'x') + "console.log(1)");
    EXPECT_EQ(js->content_type, "text/javascript; charset=utf-8");
}

TEST_F(AssetLookup, AnswersPagePathsWithTheRootDocument)
{
    auto table = fixture.table();
    // Only "/index.html" is a stored path; the others must fall back to it.
    for (const char* path : {"/", "/index.html", "/hud", "/settings", "/some/deeper/page"}) {
        auto page = table.resolve(path);
        ASSERT_TRUE(page) << path;
        EXPECT_EQ(page->bytes, "<!doctype html><div id=\"root\"></div>") << path;
        EXPECT_EQ(page->content_type, "text/html; charset=utf-8") << path;
    }
}

TEST_F(AssetLookup, DoesNotFindMissingFilesOrServeCorruptOnes)
{
    auto table = fixture.table();
    // Missing files with an extension do not fall back to the root document, so a script request
    // never receives HTML.
    EXPECT_FALSE(table.resolve("/assets/missing.js"));
    EXPECT_FALSE(table.resolve("/favicon.ico"));
    EXPECT_FALSE(table.resolve("/assets/broken.css"));
}

// The fallback for pages needs a stored "/index.html"; without one it yields nothing.
TEST(AssetLookupWithoutRoot, FindsNothingForPages)
{
    Fixture empty;
    EXPECT_FALSE(empty.table().resolve("/"));
    EXPECT_FALSE(empty.table().resolve("/hud"));
}

} // namespace
} // namespace orvane
