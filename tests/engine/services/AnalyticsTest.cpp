/*
 * Sends events through the static Analytics calls and checks that they arrive intact in two
 * places: a JSON-lines file on disk and an in-memory sink. The fixture picks a temporary folder
 * named after the process and the test, and adds the memory sink before the test body runs.
 * Analytics::Start then adds the file output for the folder it is given, so a test that wants a
 * file must call it first. Results are read back by parsing the file into JSON objects or by
 * looking at the memory sink's events.
 */
#include "engine/services/Analytics.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsFileSink.h"
#include "engine/services/MemoryAnalyticsSink.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// "2026-01-31T23:59:59Z"
bool IsUtcTime(const std::string& t) {
    // A 'd' stands for one digit and any other character must match itself. Only the shape is
    // compared, not the range of month, hour and so on.
    const std::string shape = "dddd-dd-ddTdd:dd:ddZ";
    // Equal sizes are checked first so that one index is valid in both strings below.
    if (t.size() != shape.size())
        return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit((unsigned char)t[i]) : t[i] != shape[i])
            return false;
    return true;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("schoolday-analytics-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left under the same name. The folder is not created
        // again, so Start has to make it.
        fs::remove_all(folder);
        Analytics::AddSink(memory);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<json> Lines() const {
        std::vector<json> out;
        // A missing file gives no lines rather than an error, so callers check the count.
        std::ifstream in(folder / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            out.push_back(json::parse(line)); // throws, failing the test, on a broken line
        return out;
    }
    // The three kinds of event the game sends.
    static void SendOneOfEach() {
        Analytics::Progression(ProgressionStatus::Complete, "Chapter 2 Level 4");
        Analytics::Ad(AdAction::FailedShow, AdType::RewardedVideo, "admob", "Rewarded_Failed");
        Analytics::Error(ErrorSeverity::Debug, "Internet Not Available");
    }

    World world;
    fs::path folder;
    std::shared_ptr<MemoryAnalyticsSink> memory = std::make_shared<MemoryAnalyticsSink>();
};

TEST_F(AnalyticsTest, JsonLinesParseBackWithTheirFields) {
    ASSERT_TRUE(Analytics::Start(folder));
    EXPECT_TRUE(Analytics::IsStarted());
    // Moves the clock to 1.5 s before sending, so a realtime field left at zero would be noticed.
    world.RunFor(1.5, 0.1);
    SendOneOfEach();
    const json expected[] = {
        {{"kind", "progression"}, {"status", "Complete"}, {"name", "Chapter 2 Level 4"}},
        {{"kind", "ad"},
         {"action", "FailedShow"},
         {"adType", "RewardedVideo"},
         {"sdk", "admob"},
         {"placement", "Rewarded_Failed"}},
        {{"kind", "error"}, {"severity", "Debug"}, {"message", "Internet Not Available"}},
    };
    auto lines = Lines();
    // Must stop the test on a mismatch, because the loop uses the same index into the three
    // expected objects.
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        json fields = lines[i];
        // Compared with a tolerance because steps of 0.1 do not add up to exactly 1.5 in binary.
        EXPECT_NEAR(fields["realtime"].get<double>(), 1.5, 1e-9);
        EXPECT_TRUE(IsUtcTime(fields["utc"].get<std::string>())) << fields["utc"];
        // The time fields are checked separately and then removed, so the rest can be compared as
        // a whole: a missing or an extra field fails too.
        fields.erase("realtime");
        fields.erase("utc");
        EXPECT_EQ(fields, expected[i]);
    }
}

TEST_F(AnalyticsTest, OddTextStaysOnOneLineAndLinesAppendAcrossRuns) {
    ASSERT_TRUE(Analytics::Start(folder));
    ASSERT_TRUE(Analytics::Start(folder)); // the same folder again: no second file sink
    // The bytes ff and fe never occur in valid UTF-8, so they cannot stand unchanged in the JSON.
    // The checks below therefore compare only the text on either side of them.
    const std::string odd = "line one\nline \"two\"\t\\ and \xff\xfe bytes : SendByOnEnable";
    Analytics::Error(ErrorSeverity::Info, odd);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    std::string message = lines[0]["message"];
    EXPECT_TRUE(message.starts_with("line one\nline \"two\"\t\\ and ")) << message;
    EXPECT_TRUE(message.ends_with(" bytes : SendByOnEnable")) << message;
    EXPECT_EQ(memory->Events()[0].message, odd); // sinks get the text as sent

    // A later run appends to the same file.
    {
        // The inner scope destroys this sink before the file is read again.
        AnalyticsFileSink again(folder);
        ASSERT_TRUE(again.IsOpen());
        AnalyticsEvent e;
        e.kind = AnalyticsEventKind::Progression;
        e.progression = "Chapter 1 Level 1";
        again.Write(e);
    }
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["name"], "Chapter 1 Level 1");
}

TEST_F(AnalyticsTest, MemorySinkSeesEveryEventAndAnUnwritableFolderIsLoggedNotFatal) {
    fs::create_directories(folder);
    // A regular file in the middle of the path stops folder creation even for root, which a
    // permission change would not.
    std::ofstream(folder / "blocker") << "a file where a folder should be";
    LogCapture log;
    EXPECT_FALSE(Analytics::Start(folder / "blocker" / "data"));
    EXPECT_TRUE(log.ContainsError("AnalyticsFileSink: cannot write"));
    EXPECT_FALSE(Analytics::IsStarted());

    // The failed start must not affect other sinks: all three events still reach memory.
    SendOneOfEach();
    const auto& events = memory->Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, AnalyticsEventKind::Progression);
    EXPECT_EQ(events[0].status, ProgressionStatus::Complete);
    EXPECT_EQ(events[0].progression, "Chapter 2 Level 4");
    EXPECT_EQ(events[1].kind, AnalyticsEventKind::Ad);
    EXPECT_EQ(events[1].adAction, AdAction::FailedShow);
    EXPECT_EQ(events[1].adType, AdType::RewardedVideo);
    EXPECT_EQ(events[1].adSdkName, "admob");
    EXPECT_EQ(events[1].adPlacement, "Rewarded_Failed");
    EXPECT_EQ(events[2].kind, AnalyticsEventKind::Error);
    EXPECT_EQ(events[2].severity, ErrorSeverity::Debug);
    EXPECT_EQ(events[2].message, "Internet Not Available");

    Analytics::RemoveSink(memory);
    Analytics::Error(ErrorSeverity::Info, "unseen");
    EXPECT_EQ(events.size(), 3u);
}

} // namespace
