// Judging a served dish. The rules only ever lower a judgement: optional ingredients
// are free, a burnt dish stays burnt, an undercooked one stays "ok".
#include <algorithm>

#include "game/data_manager.h"
#include "panels/kitchen.h"
#include "panels/kitchen_text.h"

namespace {

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

Record id_array(const std::vector<std::string>& ids) {
    Record a = Record::array();
    for (const auto& id : ids) a.push_back(id);
    return a;
}

}  // namespace

Record KitchenPanel::evaluate_quality(const DataManager& data, const std::vector<std::string>& selected_ings,
                                      const Record& dish_data, std::string_view hq, bool cut_done) {
    const std::vector<std::string> req = rec::text_list(rec::list(dish_data, "required"));
    const std::vector<std::string> opt = rec::text_list(rec::list(dish_data, "optional"));

    std::vector<std::string> missing, extras;
    for (const auto& id : req)
        if (!contains(selected_ings, id)) missing.push_back(id);
    for (const auto& id : selected_ings)
        if (!contains(req, id) && !contains(opt, id)) extras.push_back(id);

    std::string quality(hq);
    Record notes = Record::array();
    if (!missing.empty()) {
        if (quality != "burnt") quality = "ok";
        notes.push_back(text_format("少了：%s", {kitchen_text::names(data, missing)}));
    }
    if (!extras.empty()) {
        if (quality == "perfect") quality = "ok";
        notes.push_back(text_format("多了：%s", {kitchen_text::names(data, extras)}));
    }
    if (rec::whole(dish_data, "cut_clicks", 0) > 0 && !cut_done) {
        if (quality == "perfect") quality = "ok";
        notes.push_back("没切好");
    }

    Record result = Record::object();
    result["quality"] = quality;
    result["added"] = id_array(selected_ings);
    result["missing"] = id_array(missing);
    result["extras"] = id_array(extras);
    result["cut_done"] = cut_done;
    result["notes"] = std::move(notes);
    return result;
}
