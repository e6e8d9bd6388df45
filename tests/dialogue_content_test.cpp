// The shipped lines and their replies, loaded through the real catalogue: a player who does
// not read (who goes by length, button or punctuation) must not do well, and ten days of the
// real day's draw must never run out of lines the player has not heard yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/data_manager.h"
#include "game/day_flow.h"
#include "game/game_state.h"
#include "game/records.h"

namespace {

std::size_t chars(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

struct Line {
    std::string id, type;
    std::vector<std::string> replies;
    std::size_t right = 0;
};

class DialogueContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        out_ = std::make_unique<std::ostringstream>();
        err_ = std::make_unique<std::ostringstream>();
        data_ = std::make_unique<DataManager>(ZHUOYU_BUILD_GAME_DIR, *out_, *err_);
        lines_ = std::make_unique<std::vector<Line>>();
        for (const Record& d : data_->dialogues) {
            Line l{rec::text(d, "id"), rec::text(d, "customer_type", "any"), {}, 0};
            for (const Record& o : rec::list(d, "options")) {
                if (rec::flag(o, "correct")) l.right = l.replies.size();
                l.replies.push_back(rec::text(o, "text"));
            }
            lines_->push_back(std::move(l));
        }
    }
    static void TearDownTestSuite() {
        lines_.reset();
        data_.reset();
        out_.reset();
        err_.reset();
    }

    static std::unique_ptr<std::ostringstream> out_, err_;
    static std::unique_ptr<DataManager> data_;
    static std::unique_ptr<std::vector<Line>> lines_;
};

std::unique_ptr<std::ostringstream> DialogueContent::out_;
std::unique_ptr<std::ostringstream> DialogueContent::err_;
std::unique_ptr<DataManager> DialogueContent::data_;
std::unique_ptr<std::vector<Line>> DialogueContent::lines_;

// Players who never read the line. A tie counts as a hit for the length players: one who
// guesses among equally long replies is not assumed to miss.
struct Guesser {
    const char* name;
    std::function<bool(const Line&)> hits;
    double at_most;
};

std::vector<Guesser> guessers() {
    auto by_length = [](bool longest) {
        return [longest](const Line& l) {
            std::size_t best = chars(l.replies[0]);
            for (const auto& r : l.replies) best = longest ? std::max(best, chars(r)) : std::min(best, chars(r));
            return chars(l.replies[l.right]) == best;
        };
    };
    // the one between the other two, the earlier button among equals
    auto middling = [](const Line& l) {
        std::vector<std::size_t> order{0, 1, 2};
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return chars(l.replies[a]) < chars(l.replies[b]); });
        return order[1] == l.right;
    };
    auto button = [](std::size_t at) { return [at](const Line& l) { return l.right == at; }; };
    return {{"always the longest reply", by_length(true), 0.40},
            {"always the shortest reply", by_length(false), 0.40},
            {"always the middling reply", middling, 0.45},
            // an even spread leaves each button near a third
            {"always the first button", button(0), 0.37},
            {"always the second button", button(1), 0.37},
            {"always the third button", button(2), 0.37}};
}

TEST_F(DialogueContent, APlayerWhoDoesNotReadIsRightNoMoreThanChanceAllows) {
    EXPECT_GE(lines_->size(), 300u);
    for (const Guesser& g : guessers()) {
        std::size_t hits = 0;
        std::map<std::string, std::pair<std::size_t, std::size_t>> by_type;  // hits, lines
        for (const Line& l : *lines_) {
            const bool hit = g.hits(l);
            hits += hit;
            by_type[l.type].first += hit;
            by_type[l.type].second += 1;
        }
        const double share = static_cast<double>(hits) / static_cast<double>(lines_->size());
        EXPECT_LE(share, g.at_most) << g.name << ": " << hits << " of " << lines_->size();
        // a customer who comes often must not have a habit of his own either
        for (const auto& [type, count] : by_type) {
            if (count.second < 10) continue;
            EXPECT_LE(static_cast<double>(count.first) / static_cast<double>(count.second), 0.5)
                << g.name << " with " << type << ": " << count.first << " of " << count.second;
        }
    }
}

TEST_F(DialogueContent, TheRightReplyIsNeverTheOnlyOneThatExclaimsOrAsks) {
    for (const Line& l : *lines_) {
        ASSERT_EQ(l.replies.size(), 3u) << l.id;
        for (const char* mark : {"！", "？", "!", "?"}) {
            if (l.replies[l.right].find(mark) == std::string::npos) continue;
            bool shared = false;
            for (std::size_t i = 0; i < l.replies.size(); ++i)
                shared = shared || (i != l.right && l.replies[i].find(mark) != std::string::npos);
            EXPECT_TRUE(shared) << l.id << ": only the right reply has " << mark << " — " << l.replies[l.right];
        }
    }
}

// The reply buttons stack in the 520-pixel bubble at size 21: past 20 characters a reply
// widens the bubble over the room.
TEST_F(DialogueContent, EveryReplyFitsOneLineOfTheBubble) {
    for (const Line& l : *lines_)
        for (const auto& r : l.replies) EXPECT_LE(chars(r), 20u) << l.id << ": " << r;
}

// ---------------------------------------------------------------- the first ten days

struct TenDays {
    std::size_t heard = 0;                        // lines spoken to the player
    std::vector<std::string> ran_dry;             // types left silent for want of an unheard line
    rec::Whole last_level = 1;
};

// The real day's draw: arrivals, orders and lines from DayFlow, every dish served well,
// the day closed and, for an eager player, the shop levelled up as soon as it may be.
// The day flow's memory of recent lines is stretched to every line heard, so this asks the
// content alone: a line is only drawn again when nothing unheard is left for that customer.
TenDays play_ten_days(const DataManager& data, std::uint64_t seed, bool levels_up) {
    GameState st(data);
    st.new_game();
    st.rng.seed(seed);
    DayFlow flow(st);
    TenDays out;
    std::vector<std::string> heard;
    for (; st.day <= 10; ++st.day) {
        st.reset_day_stats();
        st.set_day_event(st.day == 1 ? Record::object() : st.pick_day_event());
        flow.begin_day();
        while (!flow.day_done()) {
            flow.next_customer();
            if (flow.dialogue_triggered) {
                heard.push_back(rec::text(flow.current_dialogue, "id"));
                st.recent_dialogues = heard;
                flow.dialogue_correct = true;
            } else if (data.dialogue_candidates(flow.current_customer_id, st.recent_dialogues).empty()) {
                out.ran_dry.push_back(flow.current_customer_id);
            }
            flow.serve({{"quality", "perfect"}, {"added", Record::array()}}, 1.0);
        }
        flow.close_day();
        while (levels_up && st.can_upgrade()) st.do_upgrade();
    }
    out.heard = heard.size();
    out.last_level = st.level;
    return out;
}

TEST_F(DialogueContent, EveryCustomerTypeHasADozenLinesOfItsOwn) {
    std::map<std::string, std::size_t> own;
    for (const Line& l : *lines_) ++own[l.type];
    for (const Record& c : data_->customer_list) EXPECT_GE(own[rec::text(c, "id")], 12u) << rec::text(c, "id");
}

TEST_F(DialogueContent, TenDaysOfCustomersNeverRunOutOfLinesNotHeardBefore) {
    for (bool eager : {false, true}) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            const TenDays t = play_ten_days(*data_, seed, eager);
            EXPECT_GT(t.heard, 40u) << "the ten days are played";
            std::string dry;
            for (const auto& type : t.ran_dry) dry += type + " ";
            EXPECT_TRUE(t.ran_dry.empty()) << (eager ? "eager" : "steady") << " player, seed " << seed << ", "
                                           << t.heard << " lines heard, level " << t.last_level
                                           << " on day 10; silent for want of a line: " << dry;
        }
    }
}

// The same ten days with the day flow's own memory of recent lines, and the game saved at
// every day opening and closing and read back by a fresh start (new state, new day flow,
// a fresh draw) between days: the player never hears a line twice.
TEST_F(DialogueContent, TenDaysThroughSavesAndRestartsNeverRepeatALine) {
    for (bool eager : {false, true}) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(eager ? "eager" : "steady") + " player, seed " + std::to_string(seed));
            auto st = std::make_unique<GameState>(*data_);
            st->new_game();
            st->rng.seed(seed);
            auto flow = std::make_unique<DayFlow>(*st);
            // what a restart reads: the document as written to the file
            auto restart = [&](std::uint64_t draw) {
                const Record doc = Record::parse(st->to_save_dict().dump());
                flow.reset();
                st = std::make_unique<GameState>(*data_);
                ASSERT_TRUE(st->apply_save_dict(doc));
                st->rng.seed(draw);
                flow = std::make_unique<DayFlow>(*st);
            };
            std::map<std::string, rec::Whole> heard_on;  // line id → the day it was first heard
            std::size_t heard = 0;
            for (rec::Whole day = 1; day <= 10; ++day) {
                st->day = day;
                st->reset_day_stats();
                st->set_day_event(day == 1 ? Record::object() : st->pick_day_event());
                if (day % 2 == 0) restart(seed * 1000 + static_cast<std::uint64_t>(day));   // quit at the opening
                flow->begin_day();
                while (!flow->day_done()) {
                    flow->next_customer();
                    if (flow->dialogue_triggered) {
                        const std::string id = rec::text(flow->current_dialogue, "id");
                        ++heard;
                        auto [it, first] = heard_on.emplace(id, day);
                        EXPECT_TRUE(first) << id << " heard on day " << it->second << " and again on day " << day;
                        flow->dialogue_correct = true;
                    }
                    flow->serve({{"quality", "perfect"}, {"added", Record::array()}}, 1.0);
                }
                flow->close_day();
                while (eager && st->can_upgrade()) st->do_upgrade();
                restart(seed * 1000 + 500 + static_cast<std::uint64_t>(day));   // quit after the settlement
            }
            EXPECT_GT(heard, 40u) << "the ten days are played";
        }
    }
}

}  // namespace
