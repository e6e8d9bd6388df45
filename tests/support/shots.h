// Pictures for people to look at go to shots/ in the build folder.
#pragma once

#include <filesystem>

namespace test_support {

// The build's shots/ folder, made if it is not there yet.
std::filesystem::path shots_dir();

}  // namespace test_support
