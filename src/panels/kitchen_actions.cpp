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
    heat_button_->set_opacity(choosing ? 1.0f : 0.45f);

    auto only_in = [this](Button* b, Step s) {
        b->set_disabled(step != s);
        b->set_opacity(step == s ? 1.0f : 0.45f);
    };
    only_in(stop_button_, Step::HEAT);
    only_in(plate_button_, Step::PLATE);
    only_in(serve_button_, Step::READY);

    discard_button_->set_disabled(step == Step::IDLE);
    discard_button_->set_opacity(step == Step::IDLE ? 0.35f : 1.0f);
    _refresh_key_hints();   // the next-step key moves along the row
}

// A press on a disabled action says what stands in its way. "下锅" in the choosing step
// goes through its own guard, whose texts say what is missing.
void KitchenPanel::_explain_refusal(const Button* which) {
    refused.emit();
    if (step == Step::IDLE) {
        _refuse(which == discard_button_ ? "锅里是空的，没什么可倒～" : _no_order_yet());
        return;
    }
    const bool cooked = step == Step::PLATE || step == Step::READY;
    if (which == cut_button_) {
        if (step != Step::SELECT) _refuse("已经下锅了，要重做先点【倒掉】～");
        else if (cut_needed <= 0) _refuse("这道菜不用切～");
        else if (selected.empty()) _refuse("先点几样食材再切～");
        else _set_status("切好了！③ 点【下锅】");
    } else if (which == heat_button_) {
        if (step == Step::SELECT) _on_heat_pressed();
        else _refuse(cooked ? "已经出锅了～" : "已经在火上了，盯住火候条～");
    } else if (which == stop_button_) {
        _refuse(cooked ? "已经出锅了～" : "还没下锅呢～");
    } else if (which == plate_button_) {
        if (step == Step::SELECT) _refuse("先下锅做好，再装盘～");
        else if (step == Step::HEAT) _refuse("还在火上，先点【出锅】～");
        else _refuse("已经装好盘了，点【上菜】～");
    } else if (which == serve_button_) {
        _refuse(step == Step::PLATE ? "先点【装盘】再上菜～" : "菜还没做好～");
    }
}

void KitchenPanel::_explain_closed_basket() {
    refused.emit();
    if (step == Step::IDLE) _refuse(_no_order_yet());
    else if (step == Step::HEAT) _refuse("正在火上，换不了食材～");
    else if (step != Step::SELECT) _refuse("菜已出锅，要换食材先点【倒掉】～");
}

std::string KitchenPanel::_no_order_yet() const {
    return order_named ? "客人点好了，先点「开始做菜」～" : "还没有订单，等客人点单～";
}
