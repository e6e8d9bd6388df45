// Replays corpus files through the fuzz entry point, so g++ builds check the corpus on
// every test run. Arguments are folders (every file below them) or single files, such
// as a crash input that libFuzzer wrote.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(argv[i], ec)) {
            if (!replay(argv[i])) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            ++files;
            continue;
        }
        std::filesystem::recursive_directory_iterator it(argv[i], ec), end;
        if (ec) {
            std::fprintf(stderr, "cannot read corpus %s\n", argv[i]);
            return 1;
        }
        for (; it != end; it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            if (!replay(it->path())) {
                std::fprintf(stderr, "cannot read %s\n", it->path().string().c_str());
                return 1;
            }
            ++files;
        }
        if (ec) {
            std::fprintf(stderr, "cannot walk corpus %s\n", argv[i]);
            return 1;
        }
    }
    std::printf("replayed %d inputs\n", files);
    return files > 0 ? 0 : 1;
}
