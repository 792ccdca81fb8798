/*
 * Checks that a LogCapture sees formatted lines and tells errors from information, with console
 * output switched off meanwhile.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Log, CaptureSeesLinesWithTheirLevel) {
    Log::SetConsoleEnabled(false);
    LogCapture capture;
    Log::Info("hello {}", 3);
    Log::Error("broken");
    EXPECT_TRUE(capture.Contains("hello 3"));
    EXPECT_TRUE(capture.ContainsError("broken"));
    EXPECT_FALSE(capture.ContainsError("hello"));
    Log::SetConsoleEnabled(true);
}
