/*
 * Builds small installation folders around a .orvane-manifest file and checks how they are judged:
 * whether they hold a manifest, whether everything it lists is present, and whether anything else
 * lies beside it. These are separate questions, so a folder can be whole and still be refused
 * because it holds other files.
 */
#include "updater/install_location.h"
#include "updater/updater_error.h"

#include "test_archive.h"

#include <gtest/gtest.h>

using namespace orvane::updater;

TEST(InstallLocation, TheExecutablesFolder)
{
    EXPECT_EQ(installation_folder_of("/opt/orvane/orvane"), "/opt/orvane");
    // The path is tidied before its last part is dropped: "bin/.." cancels out, leaving
    // "/opt/orvane/orvane".
    EXPECT_EQ(installation_folder_of("/opt/orvane/./bin/../orvane"), "/opt/orvane");
}

TEST(InstallLocation, AFolderOfItsOwnHoldsItsManifestAndNothingElse)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> extra; // files beside the release's own
        std::vector<std::string> unlisted;
    };
    // An unlisted folder is reported once, with a trailing slash, instead of file by file. "lib/"
    // is in the manifest, so the search goes inside it and names "lib/extra.so" itself. The
    // manifest does not list itself, yet the first case expects it not to be reported.
    const Case cases[] = {
        {"the release as unpacked", {}, {}},
        {"a rider's file", {{"notes.txt", "mine"}}, {"notes.txt"}},
        {"a rider's folder, named once", {{"photos/a.jpg", "a"}, {"photos/b.jpg", "b"}}, {"photos/"}},
        {"a file inside a listed folder", {{"lib/extra.so", "x"}}, {"lib/extra.so"}},
        {"a hidden file", {{".bashrc", "x"}}, {".bashrc"}},
    };
    for (const auto& c : cases) {
        TempFolder root;
        write_file(root.path() / "orvane", "program");
        write_file(root.path() / "lib/libhelper.so", "helper");
        write_file(root.path() / ".orvane-manifest", "orvane\nlib/\nlib/libhelper.so\n");
        for (const auto& [path, content] : c.extra)
            write_file(root.path() / path, content);
        auto before = snapshot(root.path());
        EXPECT_TRUE(holds_release_manifest(root.path())) << c.name;
        EXPECT_TRUE(is_whole_release(root.path())) << c.name;
        auto unlisted = unlisted_entries(root.path());
        // Sorted so that the comparison does not depend on the order in which the folder is read.
        std::sort(unlisted.begin(), unlisted.end());
        EXPECT_EQ(unlisted, c.unlisted) << c.name;
        if (c.unlisted.empty()) {
            EXPECT_NO_THROW(require_folder_of_its_own(root.path())) << c.name;
        } else {
            try {
                require_folder_of_its_own(root.path());
                ADD_FAILURE() << c.name << ": refused";
            } catch (const UpdaterError& e) {
                EXPECT_TRUE(std::string_view(e.what()).starts_with(not_own_folder_message)) << e.what();
            }
        }
        EXPECT_EQ(snapshot(root.path()), before) << c.name << ": nothing is touched";
    }
}

TEST(InstallLocation, WithoutAManifestAFolderIsNotAnUpdatableRelease)
{
    TempFolder root;
    write_file(root.path() / "orvane", "program");
    write_file(root.path() / "notes.txt", "mine");
    EXPECT_FALSE(holds_release_manifest(root.path()));
    EXPECT_FALSE(is_whole_release(root.path()));
    EXPECT_THROW(require_folder_of_its_own(root.path()), UpdaterError);
    // A link named like the manifest is not one.
    std::filesystem::create_symlink("notes.txt", root.path() / ".orvane-manifest");
    // The link leads to an existing file, so a check that followed links would wrongly find a
    // manifest here.
    EXPECT_FALSE(holds_release_manifest(root.path()));
    for (const char* shared : {"/usr/bin", "/", "/tmp"})
        EXPECT_FALSE(holds_release_manifest(shared)) << shared;
}

TEST(InstallLocation, ARelaseMissingAListedFileIsNotWhole)
{
    TempFolder root;
    write_file(root.path() / ".orvane-manifest", "orvane\nlib/\n");
    write_file(root.path() / "orvane", "program");
    EXPECT_FALSE(is_whole_release(root.path()));
    // An empty folder is enough for the "lib/" entry, because the manifest names nothing inside
    // it.
    std::filesystem::create_directory(root.path() / "lib");
    EXPECT_TRUE(is_whole_release(root.path()));
}
