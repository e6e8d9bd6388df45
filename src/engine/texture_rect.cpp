/*
 * Fits a picture into a control's rectangle and draws it, asking image_rect() afresh at each draw.
 */
#include "engine/texture_rect.h"

#include <algorithm>

#include "engine/canvas.h"
#include "engine/image.h"

TextureRect::TextureRect(std::shared_ptr<const Image> image, Stretch mode) : image_(std::move(image)), stretch_(mode) {
    set_mouse_filter(MouseFilter::Pass);
}

Rect2 TextureRect::image_rect() const {
    Rect2 r{{0, 0}, size()};
    if (!image_ || stretch_ == Stretch::Scale || image_->width() <= 0 || image_->height() <= 0) return r;
    // The smaller ratio keeps both sides inside: 100x50 in 200x200 gives k = 2, so 200x100 placed
    // at y = 50.
    float k = std::min(size().x / static_cast<float>(image_->width()), size().y / static_cast<float>(image_->height()));
    Vec2 s{image_->width() * k, image_->height() * k};
    return {(size() - s) * 0.5f, s};
}

void TextureRect::draw(Canvas& canvas) {
    if (!image_) return;
    canvas.draw_image(*image_, image_rect(), {}, nearest_);
}
