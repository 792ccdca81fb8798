#include "engine/image/Texture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A picture whose every channel of pixel (x, y) is value(x, y).
Texture Grey(int w, int h, int (*value)(int, int)) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < 4; ++i)
                rgba.push_back(uint8_t(value(x, y)));
    return Texture(w, h, std::move(rgba));
}

uint8_t Red(const Texture& t, int x, int y) {
    return uint8_t(t.At(x, y) >> 24);
}

} // namespace

TEST(TextureTest, HalfSizeAveragesEachTwoByTwoAndKeepsOddEdgesAndThinPictures) {
    // Columns 0..3 of 0, 100, 200, 255 and rows alike offset by 1: each
    // half-size pixel is the rounded mean of the four it covers.
    Texture even = Grey(4, 2, [](int x, int y) {
        return (x == 0 ? 0 : x == 1 ? 100 : x == 2 ? 200 : 254) + y;
    });
    Texture half = even.HalfSize();
    ASSERT_EQ(half.Width(), 2);
    ASSERT_EQ(half.Height(), 1);
    EXPECT_EQ(Red(half, 0, 0), 51);  // (0 + 100 + 1 + 101 + 2) / 4
    EXPECT_EQ(Red(half, 1, 0), 228); // (200 + 254 + 201 + 255 + 2) / 4
    EXPECT_EQ(half.At(1, 0) & 0xff, 228u) << "alpha is averaged like the colours";

    struct Case {
        int w, h, halfW, halfH;
    } cases[] = {{5, 3, 2, 1}, {1, 8, 1, 4}, {8, 1, 4, 1}, {1, 1, 1, 1}, {1024, 512, 512, 256}};
    for (const Case& c : cases) {
        Texture t = Grey(c.w, c.h, [](int, int) { return 77; }).HalfSize();
        EXPECT_EQ(t.Width(), c.halfW) << c.w << "x" << c.h;
        EXPECT_EQ(t.Height(), c.halfH) << c.w << "x" << c.h;
        EXPECT_EQ(Red(t, t.Width() - 1, t.Height() - 1), 77)
            << "a flat picture stays flat at " << c.w << "x" << c.h;
    }

    // A 3-wide row halves to one pixel of its first two; the third is left to the next level.
    Texture odd = Grey(3, 1, [](int x, int) { return x * 100; }).HalfSize();
    EXPECT_EQ(Red(odd, 0, 0), 50);
}
