// Replays fuzz inputs (the seed corpus and saved crash reproducers) through a fuzz target's entry
// point, so that every input that once failed stays covered by the ordinary test run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Usage: REPLAY CORPUS [CRASHES...]. The seed corpus must hold an input: a replay that replays
// nothing (its folder moved, renamed or emptied) would pass while covering nothing. The crash
// folders are optional: a target may never have had a crash.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (!fs::exists(argv[i], ec)) {
            if (i == 1) {
                std::printf("replay: the seed corpus %s is not there: nothing to replay\n", argv[i]);
                return 1;
            }
            continue;
        }
        std::vector<fs::path> inputs;
        if (fs::is_directory(argv[i], ec)) {
            for (const auto& entry : fs::directory_iterator(argv[i])) {
                if (entry.is_regular_file()) {
                    inputs.push_back(entry.path());
                }
            }
        } else {
            inputs.emplace_back(argv[i]);
        }
        for (const auto& path : inputs) {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::printf("replay %s (%zu bytes)\n", path.string().c_str(), bytes.size());
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("%zu inputs replayed\n", replayed);
    if (replayed == 0) {
        std::printf("replay: the seed corpus %s holds no input: nothing was replayed\n",
                    argc > 1 ? argv[1] : "(none given)");
        return 1;
    }
    return 0;
}
