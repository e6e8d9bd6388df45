// The play screen's fixed frame: the kept layer the room is drawn on, its background,
// and the strip under the panels with the hint line and the pause key's label.
#pragma once

#include "engine/input_event.h"

class ColorRect;
class Control;
class Label;

class PlayLayout final {
public:
    // The room's layer under `root`: a kept layer under the overlays.
    static Control& add_play(Control& root);
    static ColorRect& add_background(Control& play);
    // The strip under the panels; answers its hint line.
    static Label& add_strip(Control& play);
    // The corner line names the pause as the device in hand reaches it.
    static void name_pause_key(Control& root, InputDevice device);
};
