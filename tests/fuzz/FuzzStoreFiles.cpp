// Store files as they may be found on disk: written by hand, cut short, left by another version
// or by an attacker. Opening, reading and changing a store (and the peer records in it) never
// crashes; a file that is not a settings file is kept as its first backup, byte for byte; every
// value of one that is stays through a change; what is written reads back. The caches' files
// likewise.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CoreLog.h"
#include "FuzzInput.h"
#include "OptionStore.h"
#include "PeerBook.h"
#include "TokenCache.h"

namespace fs = std::filesystem;
using namespace quorvane::core;

namespace {

fs::path g_dir;

void mute(std::string_view)
{
}

void writeBytes(const fs::path &file, const std::string &bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setLogSink(&mute);
    g_dir = makeScratchFolder("fuzz_store");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::string text = in.rest();
    for (const auto &entry : fs::directory_iterator(g_dir))
        fs::remove_all(entry.path());
    const fs::path file = g_dir / "peers.json";
    writeBytes(file, text);
    const auto original = nlohmann::json::parse(text, nullptr, false);

    auto store = std::make_shared<OptionStore>(file);
    const auto values = store->all();
    PeerBook book(store);
    for (const auto &[id, value] : values) {
        (void)store->get(id);
        (void)book.record(id);
        (void)book.peerListForm(id);
        (void)book.option(id, "alias");
    }
    (void)book.recentIds();
    store->set("fuzz-key", "fuzz-value");
    book.setOption("fuzz-peer", "alias", "office");

    const auto after = OptionStore(file).all();
    FUZZ_CHECK(after.count("fuzz-key") && after.at("fuzz-key") == "fuzz-value");
    FUZZ_CHECK(
        PeerBook(std::make_shared<OptionStore>(file)).option("fuzz-peer", "alias") == "office");
    if (original.is_object()) {
        for (const auto &[key, value] : original.items())
            FUZZ_CHECK(after.count(key) == 1); // kept, text or not
        FUZZ_CHECK(!fs::exists(file.string() + ".corrupt.1"));
    } else {
        FUZZ_CHECK(readBytes(file.string() + ".corrupt.1") == text);
    }

    const fs::path cache = g_dir / "ab_cache.json";
    writeBytes(cache, text);
    (void)TokenCache(cache).load("token");
    return 0;
}
