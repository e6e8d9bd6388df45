/*
 * Resolves relative names to files under the game directory and serves decoded pictures. image()
 * asks the cache first, then the weak references in shown_, and only then the disk, putting what
 * it finds back into the cache.
 */
#include "engine/resources.h"

#include "engine/image.h"

namespace {
std::size_t pixel_bytes(const std::shared_ptr<const Image>& img) {
    // Four bytes a pixel: 100 by 50 costs 20000. A missing picture costs 0, so only the entry
    // limit bounds those.
    return img ? static_cast<std::size_t>(img->width()) * static_cast<std::size_t>(img->height()) * 4 : 0;
}
}  // namespace

Resources::Resources(std::filesystem::path game_dir, std::size_t max_images, std::size_t max_bytes)
    : game_dir_(std::move(game_dir)), cache_(max_images, {}, max_bytes) {}

void Resources::set_game_dir(std::filesystem::path dir) {
    game_dir_ = std::move(dir);
    // Keys are relative paths, so pictures and misses from the old directory would answer for the
    // new one.
    cache_.clear();
    shown_.clear();
}

std::filesystem::path Resources::find(std::string_view relative) const {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return {};
    std::filesystem::path rel(std::u8string(relative.begin(), relative.end()));
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return {};
    // Compared part by part: "a/../b" is refused, while a file named "a..b" passes.
    for (const auto& part : rel)
        if (part == "..") return {};
    std::filesystem::path full = game_dir_ / rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return {};
    return full;
}

std::shared_ptr<const Image> Resources::image(std::string_view relative) {
    std::string key(relative);
    if (auto* hit = cache_.find(key)) return *hit;
    if (auto it = shown_.find(key); it != shown_.end()) {
        if (std::shared_ptr<const Image> img = it->second.lock()) return cache_.insert(key, img, pixel_bytes(img));
        shown_.erase(it);
    }
    std::filesystem::path full = find(relative);
    // A missing picture is remembered too, so it is not looked for again.
    std::shared_ptr<const Image> img = full.empty() ? nullptr : Image::load(full);
    if (img) shown_[key] = img;
    return cache_.insert(key, img, pixel_bytes(img));
}
