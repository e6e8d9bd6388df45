/*
 * Creates the picture folder on demand; repeated calls leave its contents alone.
 */
#include "support/shots.h"

namespace test_support {

std::filesystem::path shots_dir() {
    const auto dir = std::filesystem::path(ZHUOYU_BUILD_DIR) / "shots";
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace test_support
