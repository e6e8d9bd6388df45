#include "main_screen/snap_probe.h"

#include "engine/canvas.h"

SnapProbe::SnapProbe() {
    set_mouse_filter(MouseFilter::Ignore);
    set_name("snap_probe");
}

void SnapProbe::arm(std::filesystem::path file) {
    file_ = std::move(file);
    armed_ = true;
    taken_ = false;
    queue_redraw();   // the picture needs a frame drawn
}

int SnapProbe::take_result() {
    taken_ = false;
    return result_;
}

void SnapProbe::draw(Canvas& canvas) {
    if (!armed_) return;
    armed_ = false;
    // reading the target changes nothing that is drawn; what follows the picture runs
    // on the next frame, outside drawing
    result_ = canvas.save_png(file_);
    taken_ = true;
}
