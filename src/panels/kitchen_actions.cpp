// The action bar: which of the six buttons the current step allows. A button that can
// never apply to this dish or step is dimmed on top of the kit's disabled look.
#include "engine/button.h"
#include "panels/kitchen.h"
#include "panels/kitchen_text.h"

void KitchenPanel::_update_action_bar() {
    const bool needs_cuts = cut_needed > 0;
    const bool choosing = step == Step::SELECT;

    cut_button_->set_disabled(!(choosing && needs_cuts && _cuts_outstanding() && !selected.empty()));
    cut_button_->set_opacity(needs_cuts ? 1.0f : 0.35f);
    cut_button_->set_text(needs_cuts ? text_format("切菜 %d/%d", {cut_count, cut_needed})
                                     : std::string("切菜"));

    heat_button_->set_disabled(!(choosing && !selected.empty() && !_cuts_outstanding()));
    heat_button_->set_opacity(1.0f);

    auto only_in = [this](Button* b, Step s) {
        b->set_disabled(step != s);
        b->set_opacity(step == s ? 1.0f : 0.45f);
    };
    only_in(stop_button_, Step::HEAT);
    only_in(plate_button_, Step::PLATE);
    only_in(serve_button_, Step::READY);

    discard_button_->set_disabled(step == Step::IDLE);
    discard_button_->set_opacity(step == Step::IDLE ? 0.35f : 1.0f);
}
