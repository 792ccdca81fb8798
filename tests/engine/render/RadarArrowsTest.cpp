/*
 * Checks where RadarArrows::Place puts an arrow for a projected target, and which of eight
 * directions it points in. A target on the screen or right on its edge gets none.
 */
#include "engine/render/RadarArrows.h"

#include <gtest/gtest.h>

using engine::RadarArrows;

TEST(RadarArrowsTest, AnArrowSitsAtTheEdgeOnTheWayToATargetTheCameraDoesNotSee) {
    const glm::vec2 screen{1280, 720};
    struct Case {
        const char* what;
        glm::vec3 projected;
        bool shown;
        glm::vec2 at;
        int direction; // 0 right, 2 up, 4 left, 6 down
    };
    // With a margin of 40 the arrow stays within 600 by 320 of the centre. For {1640, 1360} the
    // offset of 1000, 1000 shrinks by 0.32 to 320, 320, giving {960, 680}. A negative depth flips
    // the sideways offset.
    const Case cases[] = {
        {"in view", {640, 360, 5}, false, {}, 0},
        {"on the edge, still in view", {1280, 0, 5}, false, {}, 0},
        {"off to the left", {-400, 360, 5}, true, {40, 360}, 4},
        {"off to the right", {2000, 360, 5}, true, {1240, 360}, 0},
        {"above", {640, -900, 5}, true, {640, 40}, 2},
        {"below and to the right", {1640, 1360, 5}, true, {960, 680}, 7},
        {"behind, projected to the left", {200, 360, -3}, true, {1240, 360}, 0},
        {"straight behind", {640, 360, -3}, true, {640, 680}, 6},
    };
    for (const Case& c : cases) {
        glm::vec2 at{-1};
        int direction = -1;
        EXPECT_EQ(RadarArrows::Place(c.projected, screen, 40.0f, at, direction), c.shown) << c.what;
        if (!c.shown)
            continue;
        EXPECT_NEAR(at.x, c.at.x, 0.5f) << c.what;
        EXPECT_NEAR(at.y, c.at.y, 0.5f) << c.what;
        EXPECT_EQ(direction, c.direction) << c.what;
    }
}
