/*
 * Pages register themselves into a name-keyed map; main renders each into the output directory in
 * name order, prints every written path, then optionally builds the README pictures. The exit
 * status is 1 when no page wrote anything, any caption overflowed its band, or the README pictures
 * failed.
 */
#include "Demo.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace olm::demo {
namespace {
// A function-local static is built on first use, so registrations made during other files' static
// initialization always find the map ready.
std::map<std::string, Page>& pages() {
    static std::map<std::string, Page> all;
    return all;
}
} // namespace

// emplace ignores a second page under an existing name; the first one stays.
PageRegistration::PageRegistration(std::string name, Page page) { pages().emplace(std::move(name), std::move(page)); }

namespace {
// Cleared by any overflow and never set back.
bool captionsFit = true;
} // namespace

void checkCaptionFits(const std::string& path, const std::string& caption, double width, double room) {
    if (width <= room) return;
    captionsFit = false;
    std::fprintf(stderr, "olm_demo: %s: the caption \"%s\" is %.0f points wide, its band holds %.0f\n", path.c_str(),
                 caption.c_str(), width, room);
}

bool allCaptionsFit() { return captionsFit; }

} // namespace olm::demo

// olm_demo [OUT] [--readme DIR]: renders every page into OUT ("out"), then, with --readme, the
// README's pictures from them into DIR.
int main(int argc, char** argv) {
    std::string outDir = "out";
    std::string readmeDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing "--readme" with no directory becomes the output directory, e.g. "olm_demo
        // --readme" writes into "--readme".
        if (arg == "--readme" && i + 1 < argc)
            readmeDir = argv[++i];
        else
            outDir = arg;
    }
    std::filesystem::create_directories(outDir);
    int written = 0;
    for (const auto& [name, page] : olm::demo::pages()) {
        for (const std::string& path : page(outDir)) {
            std::printf("%s\n", path.c_str());
            ++written;
        }
    }
    if (written == 0) {
        std::fprintf(stderr, "olm_demo: no page rendered\n");
        return 1;
    }
    // Skipped entirely when no README directory was given.
    const bool readmeWritten = readmeDir.empty() || olm::demo::writeReadmeImages(outDir, readmeDir);
    return olm::demo::allCaptionsFit() && readmeWritten ? 0 : 1;
}
