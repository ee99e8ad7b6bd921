// The bot's model of a player: the shipped skills, their draws, and the file's faults.
#include "BotSkill.h"
#include "BotHuman.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <vector>

namespace bramble {
namespace {

const std::string kFile = std::string(BRAMBLE_TEST_ASSETS) + "/data/BotSkills.json";

std::map<std::string, BotSkill> shippedSkills() {
    std::ifstream in(kFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto skills = BotSkill::parse(text.str(), kFile, error);
    EXPECT_TRUE(skills) << error;
    return skills ? *skills : std::map<std::string, BotSkill>{};
}

struct Stats {
    double mean = 0, sd = 0;
};
Stats statsOf(const std::vector<double>& xs) {
    Stats s;
    for (double x : xs)
        s.mean += x;
    s.mean /= double(xs.size());
    for (double x : xs)
        s.sd += (x - s.mean) * (x - s.mean);
    s.sd = std::sqrt(s.sd / double(xs.size() - 1));
    return s;
}

// Each skill's draws repeat for a seed, change with it, and follow the declared figures.
TEST(BotSkill, EachSkillDrawsTheSameForASeedAndWithinItsDistributions) {
    auto skills = shippedSkills();
    for (const char* name : {"perfect", "good", "casual", "novice"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(skills.count(name));
        const BotSkill& skill = skills[name];
        BotHuman a(skill, 42), b(skill, 42), other(skill, 43);
        constexpr int kDraws = 4000;
        std::vector<double> reactions, misses;
        int used = 0;
        bool differs = false;
        for (int i = 0; i < kDraws; ++i) {
            double r = a.drawReaction();
            EXPECT_EQ(r, b.drawReaction());
            differs = differs || r != other.drawReaction();
            reactions.push_back(r);
            glm::vec2 m = a.miss(1000), mb = b.miss(1000);
            EXPECT_EQ(m, mb);
            misses.push_back(m.x);
            misses.push_back(m.y);
            other.miss(1000);
            bool u = a.drawChance(skill.barrelUse);
            EXPECT_EQ(u, b.drawChance(skill.barrelUse));
            other.drawChance(skill.barrelUse);
            used += u;
        }
        bool perfect = skill.reactionSd == 0 && skill.aimErrorSd == 0 && skill.barrelUse == 1;
        EXPECT_EQ(differs, !perfect) << "another seed, other draws (a perfect player draws nothing)";
        Stats r = statsOf(reactions), m = statsOf(misses);
        // The floor of 0.1 s cuts only a sliver of the slowest skill's spread.
        EXPECT_NEAR(r.mean, skill.reactionMean, 0.02);
        EXPECT_NEAR(r.sd, skill.reactionSd, 0.1 * skill.reactionSd + 1e-9);
        EXPECT_GE(*std::min_element(reactions.begin(), reactions.end()), perfect ? 0.0 : 0.1);
        EXPECT_NEAR(m.mean, 0, 1.5);
        EXPECT_NEAR(m.sd, skill.aimErrorSd * 1000, 0.05 * skill.aimErrorSd * 1000 + 1e-9);
        EXPECT_NEAR(double(used) / kDraws, skill.barrelUse, 0.03);
    }
}

// The skills rank: every figure is no better for a less skilled player.
TEST(BotSkill, TheSkillsRankFromPerfectToNovice) {
    auto skills = shippedSkills();
    const char* order[] = {"perfect", "good", "casual", "novice"};
    for (int i = 0; i + 1 < 4; ++i) {
        const BotSkill &better = skills[order[i]], &worse = skills[order[i + 1]];
        SCOPED_TRACE(std::string(order[i]) + " over " + order[i + 1]);
        EXPECT_LT(better.reactionMean, worse.reactionMean);
        EXPECT_LT(better.aimErrorSd, worse.aimErrorSd);
        EXPECT_GT(better.tapsPerSecond, worse.tapsPerSecond);
        for (float BotSkill::*use : {&BotSkill::lead, &BotSkill::barrelUse, &BotSkill::trapUse,
                                     &BotSkill::crateUse, &BotSkill::readsHints})
            EXPECT_GT(better.*use, worse.*use);
    }
}

namespace {
struct Thing : Lifetime {
    Handle<const Lifetime> handle() const { return makeHandle<const Lifetime>(this); }
};
} // namespace

// A target is tapped only once its reaction time has passed since it was first seen, and a new
// attempt sees everything afresh; an object's use is drawn once per attempt; a new object built where
// a destroyed one stood is a new target, not a remembered one.
TEST(BotSkill, ATargetIsNoticedAfterItsReactionTimeAndUseIsDecidedOnce) {
    BotSkill s;
    s.reactionMean = 0.5f;
    s.reactionSd = 0.0001f;
    s.crateUse = 0.5f;
    s.readsHints = 0;
    BotHuman h(s, 7);
    Thing enemy, crate;
    EXPECT_FALSE(h.noticed(enemy.handle(), 10.0));
    EXPECT_FALSE(h.noticed(enemy.handle(), 10.45));
    EXPECT_TRUE(h.noticed(enemy.handle(), 10.51));
    h.forget();
    EXPECT_FALSE(h.noticed(enemy.handle(), 11.0)) << "seen afresh";
    bool first = h.uses(crate.handle(), s.crateUse, false);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(h.uses(crate.handle(), s.crateUse, false), first);

    alignas(Thing) unsigned char slot[sizeof(Thing)];
    Thing* gone = new (slot) Thing;
    EXPECT_FALSE(h.noticed(gone->handle(), 20.0));
    EXPECT_TRUE(h.noticed(gone->handle(), 20.51));
    gone->~Thing();
    Thing* newcomer = new (slot) Thing; // the same storage: the same address
    EXPECT_FALSE(h.noticed(newcomer->handle(), 20.6)) << "a newcomer at a freed address is seen afresh";
    EXPECT_TRUE(h.noticed(newcomer->handle(), 21.11));
    newcomer->~Thing();
    EXPECT_FALSE(h.noticed(Handle<const Lifetime>(), 30.0)) << "nothing to see";

    s.readsHints = 1;
    s.crateUse = 0;
    BotHuman reader(s, 7);
    EXPECT_TRUE(reader.uses(crate.handle(), s.crateUse, true)) << "a hint read is an object used";
    EXPECT_FALSE(reader.uses(enemy.handle(), s.crateUse, false));
    EXPECT_DOUBLE_EQ(reader.tapInterval(0.2), 0.2);
    s.tapsPerSecond = 2;
    EXPECT_DOUBLE_EQ(BotHuman(s, 1).tapInterval(0.2), 0.5);
}

TEST(BotSkill, ABadFileIsRefusedNamingTheSkillAndTheSetting) {
    struct Case {
        std::string text, says;
    };
    std::string full =
        R"("reactionMean": 0.4, "reactionSd": 0.1, "aimErrorSd": 0.04, "tapsPerSecond": 2, "lead": 0.5,
        "barrelUse": 0.5, "trapUse": 0.5, "crateUse": 0.5, "readsHints": 0.5)";
    const Case cases[] = {
        {"not json", "f.json: not a JSON object with \"skills\""},
        {R"({"skills": []})", "not a JSON object with \"skills\""},
        {R"({"skills": {"x": 3}})", "f.json: skill \"x\" is not an object"},
        {R"({"skills": {"x": {"reactionMean": 0.4}}})", "skill \"x\": reactionSd needs a number"},
        {R"({"skills": {"x": {)" + full + R"(, "fast": 1}}})", "skill \"x\": unknown setting \"fast\""},
        {R"({"skills": {"x": {"reactionMean": -1, )" + full.substr(full.find("\"reactionSd\"")) + "}}}",
         "skill \"x\": reactionMean must be from 0 to 5, not -1"},
        {R"({"skills": {"x": {)" + full + R"(, "tapsPerSecond": 0}}})",
         "tapsPerSecond must be from 0.2 to 5"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(BotSkill::parse(c.text, "f.json", error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n" << error;
    }
    std::string error;
    EXPECT_TRUE(BotSkill::parse(R"({"skills": {"x": {)" + full + R"(, "note": "why"}}})", "f.json", error))
        << error;
    EXPECT_FALSE(BotSkill::load(kFile, "expert", error));
    EXPECT_NE(error.find("has no skill \"expert\""), std::string::npos) << error;
}

// docs/bots.md's table is written from the declaration and the file; BRAMBLE_UPDATE_DOCS=1 rewrites it.
TEST(BotSkill, TheBotPageListsTheDeclaredSettings) {
    auto path = std::filesystem::path(BRAMBLE_SOURCE_DIR) / "docs/bots.md";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    const std::string begin = "<!-- skills:begin -->\n", end = "<!-- skills:end -->";
    auto a = doc.find(begin), b = doc.find(end);
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos && a < b) << path << " has lost its markers";
    std::string written = doc.substr(a + begin.size(), b - a - begin.size());
    std::string declared = "\n" + BotSkill::table(shippedSkills()) + "\n";
    if (std::getenv("BRAMBLE_UPDATE_DOCS")) {
        doc.replace(a + begin.size(), written.size(), declared);
        std::ofstream(path) << doc;
        return;
    }
    EXPECT_EQ(written, declared) << path << "'s table is out of date: run with BRAMBLE_UPDATE_DOCS=1";
}

} // namespace
} // namespace bramble
