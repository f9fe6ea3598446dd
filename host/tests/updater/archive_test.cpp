/*
 * Builds small compressed tar archives in memory and checks what the updater does with them: first
 * the text checks on entry paths and symlink targets, then the unpacking itself. Most archives go
 * through unpack_error, which turns a refusal into its message so that whole sentences can be
 * compared. Successful unpackings are then checked on disk for contents, links and modes. The size
 * test calls unpack_tar_gz directly because it passes its own limits.
 */
#include "updater/archive_paths.h"
#include "updater/archive_unpacker.h"
#include "updater/updater_error.h"

#include "test_archive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvane::updater;
using Kind = TarEntry::Kind;

namespace {

// The span only views the string, so the string must live until the unpacking call has returned.
std::span<const std::uint8_t> bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// "unpacked" stands for success and differs from every refusal message expected here. Only
// UpdaterError is caught, so an exception of another type fails the test.
std::string unpack_error(const std::string& archive, const std::filesystem::path& into)
{
    try {
        unpack_tar_gz(bytes(archive), into);
    } catch (const UpdaterError& e) {
        return e.what();
    }
    return "unpacked";
}

} // namespace

TEST(ArchivePaths, EntryPaths)
{
    // Dots matter only as a whole path component: "a..b/c.." passes because neither name is
    // exactly "..".
    for (const char* ok : {"Orvane", "Orvane/bin/orvane", "./Orvane/", "a/./b", "a..b/c..", "./"})
        EXPECT_FALSE(entry_path_problem(ok)) << ok;
    // A ".." is refused even where the path would stay inside: "a/../b" comes down to "b" and is
    // still a problem.
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a/..", "a/../b"})
        EXPECT_TRUE(entry_path_problem(bad)) << bad;
}

TEST(ArchivePaths, SymlinkTargets)
{
    // Targets are followed from the folder that holds the link. "app/a/b/c" with "../../d" starts
    // in "app/a/b", climbs to "app" and ends at "app/d"; "app/link" with "../.." starts in "app",
    // and its second step leaves the root.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"app/lib/libx.so", "libx.so.1", true},
        {"app/bin/run", "../lib/run", true},
        {"app/a/b/c", "../../d", true},
        {"app/link", "./sub/./file", true},
        {"app/link", "..", true},     // the archive's root itself
        {"app/link", "../..", false}, // above it
        {"app/link", "/usr/bin/env", false},
        {"app/link", "", false},
        {"app/link", "sub/../../..", false},
        {"app/link", "sub/..", false}, // climbs after descending: "sub" may be a link
        {"link", "..", false},
        {"link", "file", true},
    };
    for (const auto& [link, target, safe] : cases)
        EXPECT_EQ(!symlink_target_problem(link, target), safe) << link << " -> " << target;
}

TEST(ArchiveUnpacker, UnpacksFoldersFilesAndInnerLinks)
{
    TempFolder out;
    // No entry creates "Orvane/lib" or "Orvane/bin", so the unpacker has to make missing parent
    // folders. The hard link names its target from the archive's root, the symlinks name theirs
    // from their own folder.
    auto archive = make_tar_gz({
        {"Orvane/", Kind::folder, "", 0755},
        {"Orvane/orvane", Kind::file, "#!/bin/sh\necho new\n", 0755},
        {"Orvane/lib/libx.so.1", Kind::file, "library"},
        {"Orvane/lib/libx.so", Kind::symlink, "libx.so.1"},
        {"Orvane/bin/run", Kind::symlink, "../orvane"},
        {"Orvane/copy", Kind::hardlink, "Orvane/lib/libx.so.1"},
        {"Orvane/empty", Kind::file, ""},
    });
    ASSERT_EQ(unpack_error(archive, out.path()), "unpacked");

    EXPECT_EQ(snapshot(out.path()), (std::map<std::string, std::string>{
                                        {"Orvane", "dir"},
                                        {"Orvane/orvane", "file:#!/bin/sh\necho new\n"},
                                        {"Orvane/lib", "dir"},
                                        {"Orvane/lib/libx.so.1", "file:library"},
                                        {"Orvane/lib/libx.so", "link:libx.so.1"},
                                        {"Orvane/bin", "dir"},
                                        {"Orvane/bin/run", "link:../orvane"},
                                        {"Orvane/copy", "file:library"},
                                        {"Orvane/empty", "file:"},
                                    }));
    struct stat info {};
    ASSERT_EQ(stat((out.path() / "Orvane/orvane").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR) << "the executable keeps its mode";
}

TEST(ArchiveUnpacker, RefusesUnsafeOrDamagedArchives)
{
    // Each bad entry follows two good ones, so it has to be caught in the middle of an archive
    // that began well.
    const std::vector<TarEntry> good_start{{"Orvane/", Kind::folder, "", 0755},
                                           {"Orvane/orvane", Kind::file, "bin"}};
    const std::pair<TarEntry, const char*> bad_entries[] = {
        {{"Orvane/../../escaped", Kind::file, "x"},
         "the update archive was refused: path Orvane/../../escaped leaves the archive"},
        {{"/tmp/orvane-absolute", Kind::file, "x"},
         "the update archive was refused: absolute path /tmp/orvane-absolute"},
        {{"Orvane/out", Kind::symlink, "../../outside"},
         "the update archive was refused: link Orvane/out -> ../../outside leaves the archive"},
        {{"Orvane/etc", Kind::symlink, "/etc"},
         "the update archive was refused: link Orvane/etc -> /etc leaves the archive"},
        {{"Orvane/hard", Kind::hardlink, "../outside"},
         "the update archive was refused: path ../outside leaves the archive"},
        {{"Orvane/null", Kind::char_device, ""}, "the update archive was refused: special file Orvane/null"},
        {{"Orvane/pipe", Kind::fifo, ""}, "the update archive was refused: special file Orvane/pipe"},
    };
    for (const auto& [entry, message] : bad_entries) {
        TempFolder out;
        auto entries = good_start;
        entries.push_back(entry);
        EXPECT_EQ(unpack_error(make_tar_gz(entries), out.path()), message) << entry.path;
        // "Orvane/../../escaped" climbs once to the output folder and once more to its parent,
        // which is where a stray file would appear.
        EXPECT_FALSE(std::filesystem::exists(out.path().parent_path() / "escaped"));
        EXPECT_FALSE(std::filesystem::exists("/tmp/orvane-absolute"));
    }

    TempFolder out;
    // Half of the compressed bytes end the stream before the file's 200000 bytes are complete.
    auto whole = make_tar_gz({{"Orvane/orvane", Kind::file, std::string(200000, 'x')}});
    EXPECT_TRUE(unpack_error(whole.substr(0, whole.size() / 2), out.path())
                    .starts_with("the update archive could not be unpacked"));
    EXPECT_TRUE(unpack_error("not an archive at all", out.path())
                    .starts_with("the update archive could not be unpacked"));
}

// A link that stays inside by its own text, then a file written through it, must not land
// outside: libarchive's own guard refuses to write through links.
TEST(ArchiveUnpacker, DoesNotWriteThroughLinks)
{
    TempFolder out;
    std::filesystem::create_directory(out.path() / "inner");
    auto archive = make_tar_gz({{"dir", Kind::symlink, "."}, {"dir/file", Kind::file, "x"}});
    EXPECT_NE(unpack_error(archive, out.path() / "inner"), "unpacked");
}

// Whatever modes the archive carries and whatever the umask: 0755 for folders and files anyone
// may run, 0644 for the rest, never a set-id or sticky bit.
TEST(ArchiveUnpacker, WritesFixedModes)
{
    const std::tuple<const char*, Kind, int, mode_t> cases[] = {
        {"Orvane/", Kind::folder, 0700, 0755},           {"Orvane/open/", Kind::folder, 01777, 0755},
        {"Orvane/orvane", Kind::file, 04755, 0755},      {"Orvane/helper", Kind::file, 02711, 0755},
        {"Orvane/private-exec", Kind::file, 0700, 0755}, {"Orvane/world-writable", Kind::file, 0666, 0644},
        {"Orvane/secret", Kind::file, 0600, 0644},       {"Orvane/setuid-data", Kind::file, 04644, 0644},
    };
    std::vector<TarEntry> entries;
    for (const auto& [path, kind, mode, expected] : cases)
        entries.push_back({path, kind, kind == Kind::file ? "x" : "", mode});
    const auto archive = make_tar_gz(entries);
    for (mode_t umask_value : {mode_t(0), mode_t(022), mode_t(077)}) {
        TempFolder out;
        // The umask belongs to the whole process. It is put back before the assertion, because a
        // failed ASSERT_EQ leaves the test at once and later tests would inherit the changed
        // value.
        mode_t previous = umask(umask_value);
        auto result = unpack_error(archive, out.path());
        umask(previous);
        ASSERT_EQ(result, "unpacked");
        for (const auto& [path, kind, mode, expected] : cases) {
            struct stat info {};
            ASSERT_EQ(lstat((out.path() / path).c_str(), &info), 0) << path;
            // The mask 07777 keeps the set-id and sticky bits in the comparison, so a file left at
            // 04755 would not pass as 0755.
            EXPECT_EQ(info.st_mode & 07777, expected) << path << " with umask 0" << std::oct << umask_value;
        }
    }
}

TEST(ArchiveUnpacker, RefusesArchivesThatUnpackTooLarge)
{
    TempFolder out;
    // Each file holds 614400 bytes and fits the limit of 1048576 alone; together they make
    // 1228800, so the limit has to count the sum over all entries.
    auto big = make_tar_gz({{"Orvane/", Kind::folder, "", 0755},
                            {"Orvane/a", Kind::file, std::string(600 * 1024, '\0')},
                            {"Orvane/b", Kind::file, std::string(600 * 1024, '\0')}});
    try {
        unpack_tar_gz(bytes(big), out.path(), {.bytes = 1024 * 1024, .entries = 100});
        FAIL() << "unpacked";
    } catch (const UpdaterError& e) {
        EXPECT_STREQ(e.what(), "the update archive was refused: it unpacks to more than 1048576 bytes");
    }
    // One folder and 20 files make 21 entries against a limit of 10. Their contents are 20 bytes
    // in all, far below the 1024 allowed, so the entry count is what must stop the unpacking.
    std::vector<TarEntry> many{{"Orvane/", Kind::folder, "", 0755}};
    for (int i = 0; i < 20; ++i)
        many.push_back({"Orvane/f" + std::to_string(i), Kind::file, "x"});
    TempFolder out2;
    try {
        unpack_tar_gz(bytes(make_tar_gz(many)), out2.path(), {.bytes = 1024, .entries = 10});
        FAIL() << "unpacked";
    } catch (const UpdaterError& e) {
        EXPECT_STREQ(e.what(), "the update archive was refused: it holds more than 10 entries");
    }
}
