// The documents of a day's save points, without a window: the opening with its card,
// leaving mid-day, the settlement's next day, and what a continued game takes back.
#include <gtest/gtest.h>

#include "game/game_state.h"
#include "game/save_points.h"
#include "support/rules_fixture.h"

namespace {

using test_support::Rules;

const Record kRain = {{"id", "rain"}, {"title", "暴雨"}, {"effects", {{"customer_delta", -2}}}};

// The document a game writes at that moment, with the given keys set on top.
Record written(const GameState& st, const Record& on_top = Record::object()) {
    Record doc = st.to_save_dict();
    for (const auto& [key, value] : on_top.items()) doc[key] = value;
    return doc;
}

struct Day {
    Rules r;
    SavePoints points{r.state};
    Record opening_doc;

    // Day 4 opened on the rain card, then customers served: coins and counts move on.
    Day() {
        r.state.day = 4;
        r.state.coins = 120;
        points.start_day();
        r.state.set_day_event(kRain);
        opening_doc = written(r.state, {{SavePoints::DAY_EVENT_KEY, kRain}});
        EXPECT_EQ(points.open_day(), opening_doc);
        r.state.coins += 85;
        r.state.served_total += 3;
    }
};

}  // namespace

TEST(SavePoints, LeavingMidDayKeepsTheOpeningNotTheDaySoFar) {
    Day d;
    EXPECT_TRUE(d.points.day_running());
    for (bool at_card : {false, true}) EXPECT_EQ(d.points.leaving(at_card), d.opening_doc) << at_card;
}

TEST(SavePoints, TheSettledDaySavesTheNextDay) {
    Day d;
    d.points.settle();
    EXPECT_FALSE(d.points.day_running());
    const Record next = written(d.r.state, {{"day", 5}});
    EXPECT_EQ(d.points.leaving(false), next);
    // the level-up or the shop over the report save the next day too, the day itself before
    EXPECT_EQ(d.points.boundary(false), next);
    d.points.next_day();
    EXPECT_EQ(d.points.boundary(true), next);
    EXPECT_EQ(d.points.boundary(false), written(d.r.state));
}

TEST(SavePoints, AContinuedDayShowsItsCardOnceAndASettledOneDrawsAgain) {
    struct Row {
        const char* left;
        bool settled;
        Record card;
    };
    const Row rows[] = {{"mid-day", false, kRain}, {"settled", true, Record::object()}};
    for (const Row& row : rows) {
        Day d;
        if (row.settled) d.points.settle();
        const Record doc = d.points.leaving(false);

        Rules again;
        ASSERT_TRUE(again.state.apply_save_dict(doc)) << row.left;
        SavePoints points(again.state);
        points.continue_from(doc);
        EXPECT_EQ(again.state.day, row.settled ? 5 : 4) << row.left;
        EXPECT_EQ(again.state.coins, row.settled ? 205 : 120) << row.left;
        EXPECT_FALSE(points.day_running()) << row.left;
        EXPECT_EQ(points.take_resumed_card(), row.card) << row.left;
        EXPECT_TRUE(rec::is_empty(points.take_resumed_card())) << row.left << ": a second roll is a new one";
    }
}

TEST(SavePoints, BeforeTheOpeningOnlyTheCardShownIsKept) {
    Rules r;
    SavePoints points(r.state);
    r.state.set_day_event(kRain);
    EXPECT_EQ(points.leaving(true), written(r.state, {{SavePoints::DAY_EVENT_KEY, kRain}}));
    EXPECT_EQ(points.leaving(false), written(r.state));
    points.forget();
    r.state.set_day_event(Record::object());
    EXPECT_EQ(points.leaving(true), written(r.state)) << "no card, no key";
}

TEST(SavePoints, ThePausesSwitchesReachARunningDaysOpening) {
    Day d;
    d.r.state.music_on = false;
    d.r.state.assist = true;
    d.points.keep_switches();
    Record expected = d.opening_doc;
    expected["music_on"] = false;
    expected["assist"] = true;
    EXPECT_EQ(d.points.leaving(false), expected);
    // no day open: nothing to keep them in
    SavePoints idle(d.r.state);
    idle.keep_switches();
    EXPECT_TRUE(rec::is_empty(idle.opening()));
}
