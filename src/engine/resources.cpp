#include "engine/resources.h"

#include "engine/image.h"

Resources::Resources(std::filesystem::path game_dir, std::size_t max_images)
    : game_dir_(std::move(game_dir)), max_images_(max_images == 0 ? 1 : max_images) {}

void Resources::set_game_dir(std::filesystem::path dir) {
    game_dir_ = std::move(dir);
    cache_.clear();
    lru_.clear();
}

std::filesystem::path Resources::find(std::string_view relative) const {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return {};
    std::filesystem::path rel(std::u8string(relative.begin(), relative.end()));
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return {};
    for (const auto& part : rel)
        if (part == "..") return {};
    std::filesystem::path full = game_dir_ / rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return {};
    return full;
}

std::shared_ptr<const Image> Resources::image(std::string_view relative) {
    std::string key(relative);
    if (auto it = cache_.find(key); it != cache_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second.image;
    }
    std::filesystem::path full = find(relative);
    std::shared_ptr<const Image> img = full.empty() ? nullptr : Image::load(full);
    lru_.push_front(key);
    cache_.emplace(key, Entry{img, lru_.begin()});
    while (cache_.size() > max_images_) {
        cache_.erase(lru_.back());
        lru_.pop_back();
    }
    return img;
}
