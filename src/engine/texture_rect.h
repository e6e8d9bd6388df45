// A picture scaled to the rectangle, stretched or kept in proportion and centred;
// nearest-neighbour sampling by default so pixel art stays sharp. Without a picture it
// draws nothing. Its minimum size is the custom one only.
#pragma once

#include <memory>

#include "engine/control.h"

class Image;

enum class Stretch { Scale, KeepAspectCentered };

class TextureRect : public Control {
public:
    explicit TextureRect(std::shared_ptr<const Image> image = nullptr, Stretch mode = Stretch::KeepAspectCentered);

    const std::shared_ptr<const Image>& image() const { return image_; }
    void set_image(std::shared_ptr<const Image> img) {
        if (img != image_) queue_redraw();
        image_ = std::move(img);
    }
    bool has_image() const { return image_ != nullptr; }
    Stretch stretch() const { return stretch_; }
    void set_stretch(Stretch s) {
        stretch_ = s;
        queue_redraw();
    }
    bool nearest() const { return nearest_; }
    void set_nearest(bool n) {
        nearest_ = n;
        queue_redraw();
    }

    // Where the picture lands inside the rectangle.
    Rect2 image_rect() const;
    void draw(Canvas& canvas) override;

private:
    std::shared_ptr<const Image> image_;
    Stretch stretch_;
    bool nearest_ = true;
};
