/*
 * Checks the store behind the pages' settings: a cache of JSON objects, one for each permitted
 * file name, that reaches the disk on save. Tests change values through one Store and then look at
 * the file directly or open a second Store on the same folder, which has to read from disk. File
 * modes, size caps, damaged files and failed saves are covered as well. Two tests use StagedFile,
 * which writes a temporary file beside the target, to show what an interrupted or abandoned write
 * leaves behind.
 */
#include "core/bridge_access.h"
#include "facilities/atomic_file.h"
#include "facilities/store.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include <sys/wait.h>
#include <unistd.h>

namespace orvane {
namespace {

using nlohmann::json;
using test::mode_of;
using test::read_text;
using test::write_text;

// The members depend on each other in the order declared: `folder` lies in `temp`, and `store` is
// given `folder`. The folder itself is not created here; saving makes it.
class StoreTest : public ::testing::Test {
  protected:
    test::TempFolder temp;
    std::filesystem::path folder = temp / "app.orvane.test";
    Store store{folder, nullptr};
};

TEST_F(StoreTest, OperationsWorkOnTheCacheAndOnlySaveWrites)
{
    store.load("hud-prefs.json");
    // A key that is not there reads as null, not as an error.
    EXPECT_EQ(store.get("hud-prefs.json", "visibility"), json());
    store.set("hud-prefs.json", "visibility", json{{"power", false}});
    store.set("hud-prefs.json", "size", 3);
    EXPECT_FALSE(std::filesystem::exists(folder / "hud-prefs.json"));

    EXPECT_TRUE(store.has("hud-prefs.json", "size"));
    EXPECT_EQ(store.length("hud-prefs.json"), 2u);
    // Keys come sorted, not in the order they were set: nlohmann's json keeps object members
    // ordered by key, so "size" precedes "visibility". Values and entries follow the same order.
    EXPECT_EQ(store.keys("hud-prefs.json"), json({"size", "visibility"}));
    EXPECT_EQ(store.values("hud-prefs.json"), json({3, {{"power", false}}}));
    EXPECT_EQ(store.entries("hud-prefs.json"),
              json::array({json::array({"size", 3}), json::array({"visibility", {{"power", false}}})}));
    EXPECT_TRUE(store.remove("hud-prefs.json", "size"));
    // The second removal finds nothing and says so by returning false.
    EXPECT_FALSE(store.remove("hud-prefs.json", "size"));

    store.save("hud-prefs.json");
    EXPECT_EQ(json::parse(read_text(folder / "hud-prefs.json")), json({{"visibility", {{"power", false}}}}));
    EXPECT_EQ(mode_of(folder), 0700u);

    // A fresh store reads what was saved; reload drops unsaved changes.
    Store again(folder, nullptr);
    // Works without a load before it: the first access reads the file.
    EXPECT_EQ(again.get("hud-prefs.json", "visibility"), json({{"power", false}}));
    // Empties the cached object alone; the length of 1 after reload proves that the file still had
    // its entry.
    again.clear("hud-prefs.json");
    EXPECT_EQ(again.length("hud-prefs.json"), 0u);
    again.reload("hud-prefs.json");
    EXPECT_EQ(again.length("hud-prefs.json"), 1u);
}

// The store keeps its two files and nothing else: no path out of its folder, and no other file
// in it either, whatever the operation.
TEST_F(StoreTest, KeepsOnlyItsOwnFiles)
{
    // A real file with valid JSON, so that its refusal below can come only from its name and not
    // from a missing or broken file.
    write_text(folder / "other.json", R"({"a": 1})");
    // Besides paths that lead elsewhere, the list has near misses of the two permitted names:
    // another case, a trailing slash, a leading space and an added suffix. Names are therefore
    // compared exactly, without any tidying first.
    for (const char* name : {"", ".", "..", "../escape.json", "a/b.json", "/etc/passwd", "other.json",
                             "auth.json.bak", "HUD-PREFS.JSON", "hud-prefs.json/", " auth.json"}) {
        const std::string expected = "invalid store name \"" + std::string(name) + "\"";
        for (auto op : std::initializer_list<std::function<void()>>{
                 [&] { store.load(name); }, [&] { store.get(name, "a"); }, [&] { store.set(name, "a", 2); },
                 [&] { store.save(name); }, [&] { store.reload(name); }}) {
            // Caught by hand because the message has to be compared too, which EXPECT_THROW does
            // not do.
            try {
                op();
                ADD_FAILURE() << name << " was taken";
            } catch (const StoreError& e) {
                EXPECT_EQ(e.what(), expected);
            }
        }
    }
    // The place "../escape.json" would lead to, since the store's folder lies directly in `temp`.
    EXPECT_FALSE(std::filesystem::exists(temp / "escape.json"));
    EXPECT_EQ(read_text(folder / "other.json"), R"({"a": 1})");
    EXPECT_NO_THROW(store.load("auth.json"));
    EXPECT_NO_THROW(store.load("hud-prefs.json"));
}

// A value that would take its file over the file's cap is refused and leaves the file's content
// as it was, whether it replaced a value or added one; a value up to the cap is kept.
TEST_F(StoreTest, RefusesAValueThatWouldTakeItsFileOverItsSize)
{
    const std::size_t cap = *store_file_cap("hud-prefs.json");
    store.set("hud-prefs.json", "visibility", json{{"power", false}});
    const json before = json{{"visibility", {{"power", false}}}};
    // {"visibility":{"power":false},"x":"…"} with the string filling the file up to exactly the cap.
    const std::size_t room = cap - json(before).dump().size() - std::string(R"(,"x":"")").size();
    // The compact text of `before` is 30 bytes and the empty member ,"x":"" adds 7, so room is the
    // cap less 37. With that many letters the file is exactly at its cap, which is still accepted.
    store.set("hud-prefs.json", "x", std::string(room, 'a'));
    EXPECT_EQ(store.length("hud-prefs.json"), 2u);

    const std::pair<const char*, json> too_big[] = {
        {"x", std::string(room + 1, 'a')},                    // a replaced value one byte over
        {"visibility", json::array({std::string(cap, 'b')})}, // a replaced value far over
        {"y", 1},                                             // any new key, the file being full
    };
    // Snapshot of the full file's content, compared after each refusal to show that a failed set
    // neither removes the old value nor leaves part of the new one.
    const json full = store.entries("hud-prefs.json");
    for (const auto& [key, value] : too_big) {
        try {
            store.set("hud-prefs.json", key, value);
            ADD_FAILURE() << key << " was stored";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()), "\"hud-prefs.json\" may hold at most " + std::to_string(cap) +
                                                 " bytes: the value of \"" + key + "\" was not stored");
        }
        EXPECT_EQ(store.entries("hud-prefs.json"), full) << key;
    }
    store.save("hud-prefs.json");
    EXPECT_EQ(json::parse(read_text(folder / "hud-prefs.json"))["visibility"], before["visibility"]);

    // The session file has a cap of its own.
    const std::size_t auth_cap = *store_file_cap("auth.json");
    // The string alone is as long as the cap, so its quotes and key take the file over.
    EXPECT_THROW(store.set("auth.json", "accessToken", std::string(auth_cap, 't')), StoreError);
    EXPECT_FALSE(store.has("auth.json", "accessToken"));
}

TEST_F(StoreTest, CorruptFileReadsAsEmptyAndStaysUntilTheNextSave)
{
    // Three kinds of damage: JSON cut off in the middle, valid JSON that is an array instead of an
    // object, and an empty file.
    for (const std::string& corrupt :
         {std::string("{\"visibility\": {\"power\": fal"), std::string("[1, 2]"), std::string("")}) {
        write_text(folder / "hud-prefs.json", corrupt);
        Store fresh(folder, nullptr);
        EXPECT_EQ(fresh.length("hud-prefs.json"), 0u) << corrupt;
        fresh.set("hud-prefs.json", "visibility", json::object());
        // The set went to the cache, so the damaged text is still there for anyone who wants to
        // recover it until save replaces it.
        EXPECT_EQ(read_text(folder / "hud-prefs.json"), corrupt);

        fresh.save("hud-prefs.json");
        EXPECT_EQ(json::parse(read_text(folder / "hud-prefs.json")), json({{"visibility", json::object()}}));
    }
}

TEST_F(StoreTest, AuthFileIsReadableByTheUserAlone)
{
    store.set("auth.json", "email", "rider@example.com");
    store.save("auth.json");
    EXPECT_EQ(mode_of(folder / "auth.json"), 0600u);

    // An older file with wider rights is narrowed on reading, and saved narrow.
    std::filesystem::permissions(folder / "auth.json", std::filesystem::perms(0644));
    Store fresh(folder, nullptr);
    EXPECT_EQ(fresh.get("auth.json", "email"), "rider@example.com");
    EXPECT_EQ(mode_of(folder / "auth.json"), 0600u);
    // Widened again after the file was read, so this checks save by itself: the new file gets 0600
    // and does not take over the rights of the one it replaces.
    std::filesystem::permissions(folder / "auth.json", std::filesystem::perms(0666));
    fresh.save("auth.json");
    EXPECT_EQ(mode_of(folder / "auth.json"), 0600u);
}

TEST_F(StoreTest, CrashBetweenWriteAndRenameLeavesTheOldFileWhole)
{
    store.set("hud-prefs.json", "visibility", json{{"power", true}});
    store.save("hud-prefs.json");
    const std::string before = read_text(folder / "hud-prefs.json");

    // The child stages the new version and dies before the rename, running no clean-up.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips destructors, so the StagedFile cannot remove its temporary file, just as in a
    // real crash. The exit status tells the parent whether that file existed at the moment of
    // death.
    if (child == 0) {
        StagedFile staged(folder / "hud-prefs.json", "{\"visibility\": {\"power\": false}}", 0644);
        ::_exit(std::filesystem::exists(staged.temporary_path()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, hence the order. Without this check the
    // test could pass although nothing was ever staged.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The target changes only at the rename, so the leftover temporary file has no effect on what
    // is read.
    EXPECT_EQ(read_text(folder / "hud-prefs.json"), before);
    Store after_crash(folder, nullptr);
    EXPECT_EQ(after_crash.get("hud-prefs.json", "visibility"), json({{"power", true}}));

    // The next save still replaces the file.
    after_crash.set("hud-prefs.json", "visibility", json{{"power", false}});
    after_crash.save("hud-prefs.json");
    EXPECT_EQ(json::parse(read_text(folder / "hud-prefs.json")), json({{"visibility", {{"power", false}}}}));
}

TEST_F(StoreTest, UncommittedStageRemovesItsTemporaryFile)
{
    // StagedFile is used here without a Store, and nothing else in this test creates the folder.
    std::filesystem::create_directories(folder);
    std::filesystem::path temporary;
    {
        // The inner scope ends the object's life without a commit; its destructor has to remove
        // the file.
        StagedFile staged(folder / "x.json", "{}", 0644);
        temporary = staged.temporary_path();
        EXPECT_TRUE(std::filesystem::exists(temporary));
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_FALSE(std::filesystem::exists(folder / "x.json"));
}

TEST_F(StoreTest, SaveFailureIsReportedAndKeepsTheCache)
{
    // An ordinary file stands where the store's folder should be, so no folder can be made there.
    // Unlike withdrawn write permission, this also stops a test run as root.
    write_text(temp / "not-a-folder", "x");
    Store blocked(temp / "not-a-folder", nullptr);
    blocked.set("hud-prefs.json", "visibility", json::object());
    EXPECT_THROW(blocked.save("hud-prefs.json"), StoreError);
    // The value is kept in the cache after the failed write, so a later save could still store it.
    EXPECT_TRUE(blocked.has("hud-prefs.json", "visibility"));
}

} // namespace
} // namespace orvane
