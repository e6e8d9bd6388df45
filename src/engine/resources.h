// Files of the game looked up by relative path under the game directory, with an
// existence test; pictures decoded once and kept in a bounded cache (answers for
// missing files are kept too, so nothing is looked for twice).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/lru_map.h"

class Image;

class Resources final {
public:
    explicit Resources(std::filesystem::path game_dir = {}, std::size_t max_images = 256);
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    const std::filesystem::path& game_dir() const { return game_dir_; }
    void set_game_dir(std::filesystem::path dir);

    // The full path of an existing regular file; empty for a missing file, an empty
    // path, an absolute path or one that climbs out with "..".
    std::filesystem::path find(std::string_view relative) const;
    bool exists(std::string_view relative) const { return !find(relative).empty(); }
    // The picture at relative, or nullptr; silent either way.
    std::shared_ptr<const Image> image(std::string_view relative);
    std::size_t cached_images() const { return cache_.size(); }

private:
    std::filesystem::path game_dir_;
    LruMap<std::string, std::shared_ptr<const Image>> cache_;
};
