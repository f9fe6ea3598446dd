/*
 * Compares the assets compiled into the program with the UI build folder on disk, in both
 * directions: each file must resolve to the same bytes, and the table must hold no more entries
 * than there are files. The test is skipped when that folder has no index.html.
 */
#include "config/asset_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Every file of the UI build is reachable under its path, byte for byte.
TEST(EmbeddedAssets, HoldEveryFileOfTheUiBuild)
{
    const fs::path dist = WEB_DIST;
    if (!fs::exists(dist / "index.html"))
        GTEST_SKIP() << "no UI build in " << dist;
    auto table = AssetTable::embedded();
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dist)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Turns a file such as assets/a.js below the folder into the request path "/assets/a.js".
        auto path = "/" + fs::relative(entry.path(), dist).generic_string();
        auto asset = table.resolve(path);
        ASSERT_TRUE(asset) << path;
        EXPECT_EQ(asset->bytes, bytes) << path;
    }
    // Every file was found above, so equal counts rule out leftover entries.
    EXPECT_EQ(table.size(), files);
    auto root = table.resolve("/");
    ASSERT_TRUE(root);
    EXPECT_NE(root->bytes.find("id=\"root\""), std::string::npos);
}

} // namespace
} // namespace orvane
