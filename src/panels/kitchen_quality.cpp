// Judging a served dish: the rules layer judges, the kitchen adds the notes it shows.
#include "game/data_manager.h"
#include "game/dish_judge.h"
#include "panels/kitchen.h"
#include "panels/kitchen_text.h"

// Turns the heat text into the rules' own heat value, has the dish judged, and words the verdict's
// faults in a fixed order: missing, extra, uncut.
Record KitchenPanel::evaluate_quality(const DataManager& data, const std::vector<std::string>& selected_ings,
                                      const Record& dish_data, std::string_view hq, bool cut_done) {
    const Quality q = dish_judge::judge(dish_data, selected_ings, dish_judge::heat_from_text(hq), cut_done);
    Record notes = Record::array();
    // Two missing ids still make one note, their names joined by "、".
    if (!q.missing.empty()) notes.push_back(text_format("少了：%s", {kitchen_text::names(data, q.missing)}));
    if (!q.extra.empty()) notes.push_back(text_format("多了：%s", {kitchen_text::names(data, q.extra)}));
    if (q.uncut) notes.push_back("没切好");
    Record result = q.to_result();
    // Set even without faults, so "notes" is then an empty array.
    result["notes"] = std::move(notes);
    return result;
}
