// Default font and size, inherited down the tree from the nearest control that has one.
#pragma once

#include <memory>

class Font;

struct Theme {
    std::shared_ptr<Font> font;   // nullptr: the platform's default font
    int font_size = 20;
};
