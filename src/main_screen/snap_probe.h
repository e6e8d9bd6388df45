// An invisible control drawn last in the main screen: when armed it writes the frame
// drawn so far (the whole screen) as PNG, right where the drawing ends.
#pragma once

#include <filesystem>

#include "engine/control.h"

class SnapProbe final : public Control {
public:
    SnapProbe();

    // The next drawing writes the frame to file.
    void arm(std::filesystem::path file);
    bool armed() const { return armed_; }
    // A picture was written (or failed) since the last take_result().
    bool taken() const { return taken_; }
    // The write's result code (0 when written); clears taken().
    int take_result();

    void draw(Canvas& canvas) override;

private:
    std::filesystem::path file_;
    bool armed_ = false;
    bool taken_ = false;
    int result_ = 0;
};
