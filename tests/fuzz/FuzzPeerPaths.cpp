// Paths and file names from the peer and the application: wire text both ways, the demo peer's
// confinement to its folder, the names a folder's files may arrive under, and listings of names
// of any bytes. A located path never leaves the peer's folder, and every listed name is UTF-8
// and names the very file it was listed for.

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "CoreLog.h"
#include "DemoFileSystem.h"
#include "DirListing.h"
#include "FileSides.h"
#include "FuzzInput.h"
#include "TransferRun.h"
#include "WireText.h"

namespace fs = std::filesystem;
using namespace quorvane::core;

namespace {

fs::path g_root; // the peer's folder
fs::path g_names; // where listed names are made

void mute(std::string_view)
{
}

std::string folderPath(int fd)
{
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setLogSink(&mute);
    const fs::path base = makeScratchFolder("fuzz_paths");
    g_root = base / "peer";
    g_names = base / "names";
    fs::create_directories(g_root / "sub" / "deep");
    fs::create_directories(g_names);
    std::ofstream(g_root / "sub" / "b.txt") << "b";
    fs::create_symlink("/", g_root / "out");
    fs::create_symlink("/etc", g_root / "sub" / "etc");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::string text = in.rest();

    const std::string wire = toWireText(text);
    FUZZ_CHECK(isValidUtf8(wire));
    FUZZ_CHECK(fromWireText(wire) == text);
    FUZZ_CHECK(isValidUtf8(validUtf8(text)));

    const DemoFileSystem files(g_root);
    const Walked located = files.locate(text);
    if (located) {
        const std::string folder = folderPath(located.place.folder.get());
        FUZZ_CHECK(folder.rfind(g_root.string(), 0) == 0);
        FUZZ_CHECK(located.place.name.empty() || isPlainName(located.place.name));
        if (const auto info = statOf(located.place))
            FUZZ_CHECK(!S_ISLNK(info->st_mode));
    }
    (void)locateLocal(text);

    if (TransferRun::isSafeRelativeName(text)) {
        FUZZ_CHECK(text.front() != '/');
        for (const std::string &part : pathParts(text))
            FUZZ_CHECK(part != "..");
    }

    std::string name = text.substr(0, 200);
    std::erase_if(name, [](char c) { return c == '/' || c == '\0'; });
    if (isPlainName(name)) {
        const fs::path file = g_names / name;
        std::ofstream(file) << "x";
        const int folder = ::open(g_names.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const nlohmann::ordered_json entries = DirListing::entries(folder, "names", {true, true});
        ::close(folder);
        bool found = false;
        for (const auto &entry : entries) {
            const std::string listed = entry["name"];
            FUZZ_CHECK(isValidUtf8(listed));
            found = found || fromWireText(listed) == name;
        }
        FUZZ_CHECK(found);
        (void)nlohmann::json::parse(entries.dump()); // strict: valid UTF-8 throughout
        fs::remove(file);
    }
    return 0;
}
