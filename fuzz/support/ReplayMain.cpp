// Replays fuzz inputs (files, or every file in the folders given) through LLVMFuzzerTestOneInput when
// the compiler has no libFuzzer. Exits non-zero if an input cannot be read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static bool runFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file() && runFile(e.path()))
                    ++count;
        } else if (!runFile(p)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        else
            ++count;
    }
    std::printf("replayed %d inputs\n", count);
    return 0;
}
