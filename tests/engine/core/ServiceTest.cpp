#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> gGone;

struct Counter {
    int count = 0;
    ~Counter() { gGone.push_back("counter"); }
};

// Uses another service as it is made and as it goes.
struct Board {
    Board() { ++World::Current().Service<Counter>().count; }
    ~Board() {
        gGone.push_back("board");
        ++World::Current().Service<Counter>().count;
    }
};

} // namespace

// One of each type per world, made on first use, the same one after; a world
// ends its services last made first, so one still sees those made before it.
TEST(ServiceTest, OnePerTypeAndWorldMadeOnFirstUseEndedInReverse) {
    gGone.clear();
    {
        World world;
        Board& board = world.Service<Board>();
        EXPECT_EQ(&world.Service<Board>(), &board);
        EXPECT_EQ(world.Service<Counter>().count, 1);
        ++world.Service<Counter>().count;
        EXPECT_EQ(World::Current().Service<Counter>().count, 2);
    }
    EXPECT_EQ(gGone, (std::vector<std::string>{"board", "counter"}));
    World second;
    EXPECT_EQ(second.Service<Counter>().count, 0);
}
