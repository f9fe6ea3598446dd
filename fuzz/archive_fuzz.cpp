// Release archive extraction on any archive: only UpdaterError may come out, and whatever
// happens, nothing is written outside the destination and no link in it points out of it.
// Inputs that are not gzip are compressed first, so that the fuzzer works on tar itself.
#include "fuzz_check.h"
#include "updater/archive_unpacker.h"
#include "updater/updater_error.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> gzip(const std::uint8_t* data, std::size_t size)
{
    z_stream z{};
    FUZZ_REQUIRE(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK);
    std::vector<std::uint8_t> out(deflateBound(&z, size) + 32);
    z.next_in = const_cast<std::uint8_t*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    FUZZ_REQUIRE(deflate(&z, Z_FINISH) == Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

fs::path scratch_folder()
{
    std::string pattern =
        (fs::exists("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/archive-fuzz-XXXXXX");
    FUZZ_REQUIRE(::mkdtemp(pattern.data()));
    return pattern;
}

bool inside(const fs::path& root, const fs::path& path)
{
    auto rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fs::path sandbox = fs::canonical(scratch_folder());
    const fs::path destination = sandbox / "unpacked";
    fs::create_directory(destination);

    bool is_gzip = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
    auto archive = is_gzip ? std::vector<std::uint8_t>(data, data + size) : gzip(data, size);
    try {
        orvane::updater::unpack_tar_gz(archive, destination);
    } catch (const orvane::updater::UpdaterError&) {
    }

    // The sandbox holds the destination and nothing else.
    for (const auto& entry : fs::directory_iterator(sandbox))
        FUZZ_REQUIRE(entry.path() == destination);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(destination, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink())
            continue;
        std::error_code unresolved; // a loop of links reaches nothing, outside or in
        fs::path target =
            fs::weakly_canonical(it->path().parent_path() / fs::read_symlink(it->path()), unresolved);
        FUZZ_REQUIRE(unresolved || inside(destination, target) || target == destination);
    }
    fs::permissions(destination, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(destination);
    return 0;
}
