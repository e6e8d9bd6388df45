// Arbitrary bytes as the save file, through the real read, apply, write and read again.
//
// The input is written as the save in a private user directory; SaveManager loads it and
// a GameState over a small built-in catalogue applies it. The state's document is then
// saved and loaded back and applied to a second GameState, whose document must be the
// same: a save the game wrote itself has to come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"

namespace {

namespace fs = std::filesystem;

// Enough of a catalogue for the save to meet staff that exist and levels that unlock dishes.
const std::map<std::string_view, std::string_view> CATALOGUE = {
    {"data/dishes.json", R"([{"id": "egg_rice", "price": 8}, {"id": "noodles", "price": 9}, {"id": "hotpot"}])"},
    {"data/levels.json",
     R"([{"unlock_dishes": ["egg_rice"]}, {"unlock_dishes": ["noodles", "egg_rice"]}, {"unlock_dishes": ["hotpot"]}])"},
    {"data/staff.json", R"([{"id": "xiaochen", "role": "waiter"}, {"id": "taozi", "role": "cook"}])"},
    {"data/equipment.json", R"([{"id": "stove", "levels": [{"level": 1}, {"level": 2, "cost": 150}]}])"},
};

std::ostream& quiet() {
    static std::ostream stream(nullptr);  // a stream without a buffer drops everything
    return stream;
}

// The user directory sits alone in a folder of its own, so no older save is ever copied in.
struct World {
    fs::path root;
    DataManager data;
    SaveManager saves;

    World()
        : root(make_root()),
          data(root, read_catalogue, quiet(), quiet()),
          saves(root / "user", quiet(), quiet()) {}
    ~World() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static fs::path make_root() {
        std::error_code ec;
        fs::path base = fs::exists("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
        fs::path root = base / ("zhuoyu_save_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(root / "user", ec);
        return root;
    }
    static bool read_catalogue(std::string_view rel_path, std::string& text) {
        auto it = CATALOGUE.find(rel_path);
        if (it == CATALOGUE.end()) return false;
        text.assign(it->second);
        return true;
    }
};

World& world() {
    static World w;
    return w;
}

[[noreturn]] void fail(const char* what, const Record& a, const Record& b) {
    std::fprintf(stderr, "save round trip broken: %s\n--- first\n%s\n--- second\n%s\n", what,
                 a.dump(1, '\t', false, Record::error_handler_t::replace).c_str(),
                 b.dump(1, '\t', false, Record::error_handler_t::replace).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    World& w = world();
    SaveManager& saves = w.saves;
    saves.save_path = saves.DEFAULT_PATH;
    {
        std::ofstream out(saves.save_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }

    const Record loaded = saves.load_dict();
    if (!loaded.is_object()) fail("load_dict answered a non-object", loaded, Record());
    if (!loaded.empty() && !saves.last_error.empty()) fail("a document came with an error", loaded, Record());

    GameState first(w.data);
    const bool applied = first.apply_save_dict(loaded);
    if (applied == loaded.empty()) fail("apply_save_dict answered wrongly for this document", loaded, Record());
    if (!applied) first.new_game();  // what the game does when there is nothing to continue
    const Record doc = first.to_save_dict();

    if (!saves.save_dict(doc)) fail(saves.last_error.c_str(), doc, Record());
    const Record reread = saves.load_dict();
    if (reread != doc) fail("the written document reads back differently", doc, reread);

    GameState second(w.data);
    if (!second.apply_save_dict(reread)) fail("a written document does not apply", reread, Record());
    const Record again = second.to_save_dict();
    if (again != doc) fail("a second round trip changes the document", doc, again);
    return 0;
}
