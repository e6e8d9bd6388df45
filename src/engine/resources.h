// Files of the game looked up by relative path under the game directory, with an
// existence test; pictures decoded once and kept in a cache bounded in entries and in
// pixel bytes (answers for missing files are kept too, so nothing is looked for twice).
// A picture dropped from the cache but still shown somewhere is handed out again, not
// decoded a second time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/lru_map.h"

class Image;

class Resources final {
public:
    // A screen shows about 1 MB of pictures; a long game shows them all.
    static constexpr std::size_t DEFAULT_MAX_BYTES = 2u << 20;

    explicit Resources(std::filesystem::path game_dir = {}, std::size_t max_images = 256,
                       std::size_t max_bytes = DEFAULT_MAX_BYTES);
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
    std::size_t cached_image_bytes() const { return cache_.cost(); }

private:
    std::filesystem::path game_dir_;
    LruMap<std::string, std::shared_ptr<const Image>> cache_;
    std::unordered_map<std::string, std::weak_ptr<const Image>> shown_;   // every picture handed out
};
