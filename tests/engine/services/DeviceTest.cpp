/*
 * Exercises the static Device calls: filtering links and handing them to the desktop, loading a
 * JSON settings file key by key, and keeping the quality level, frame rate and quit request. Each
 * test starts with an empty temporary folder, a World and a LogCapture, and refusals are checked
 * both by the return value and by the logged message. The log keeps growing during a test, so
 * loops clear it before each case. Device state also carries over from one call to the next within
 * a test, and several checks rely on that, such as the last opened link staying put after a
 * refusal.
 */
#include "engine/services/Device.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Resources.h"
#include "engine/services/LinkPolicy.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("schoolday-device-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        // Unlike Open-style calls that make their own folder, Write needs it to exist already.
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is closed and complete before the path is
        // returned. Writing the same name again replaces the old text.
        std::ofstream(folder / name) << text;
        return folder / name;
    }

    World world;
    fs::path folder;
    LogCapture log;
};

TEST_F(DeviceTest, OpenLinkTakesWebAndStoreLinksOnly) {
    // These cover upper-case schemes and hosts, a port, a query, a fragment, a percent escape and
    // both store forms. Each must be remembered exactly as passed, without normalising.
    const char* allowed[] = {
        "https://example.com/privacy",     "HTTP://Example.com:8080/a/b?x=1&y=2#top",
        "https://example.com/a%20b",       "market://details?id=com.lorwen.pebble.harborquest",
        "market://search?q=pub:Schoolday",
    };
    for (const char* url : allowed) {
        EXPECT_TRUE(Device::OpenLink(url)) << url;
        EXPECT_EQ(Device::LastOpenedLink(), url);
    }
    const std::pair<std::string, std::string> refused[] = {
        {"file:///etc/passwd", "only http, https"},
        {"FILE:///home", "only http, https"},
        {"javascript:alert%281%29", "only http, https"},
        {"intent://scan/#Intent", "only http, https"},
        {"--help", "only http, https"},
        {"market://details?", "names nothing"},
        {"https://", "no valid host"},
        {"https:///path", "no valid host"},
        {"https://-flag.example", "no valid host"},
        {"https://user@example.com/", "user name"},
        {"https://example.com:port/", "invalid port"},
        {"https://example.com:/", "invalid port"},
        {"https://example.com/$HOME", "not allowed"},
        {"https://example.com/`id`", "not allowed"},
        {"https://example.com/;reboot", "not allowed"},
        {"https://example.com/(x)", "not allowed"},
        {"https://example.com/a|sh", "not allowed"},
        {"https://example.com/a b", "not allowed"},
        {"https://example.com/\nnext", "not allowed"},
        {"https://example.com/'quoted'", "not allowed"},
        {"https://ex\xc3\xa4mple.com/", "not allowed"},
        {"https://example.com/%zz", "percent escape"},
        {"https://example.com/%4", "percent escape"},
        {"", "empty"},
        {"https://example.com/" + std::string(LinkPolicy::MaxLength, 'a'), "too long"},
    };
    for (auto& [url, reason] : refused) {
        log.Clear();
        EXPECT_FALSE(Device::OpenLink(url)) << url;
        EXPECT_TRUE(log.ContainsError("OpenLink: refused")) << url;
        EXPECT_TRUE(log.ContainsError(reason)) << url << " should be refused for: " << reason;
        // A refused link must not replace the remembered one, which stays the last entry of the
        // allowed list.
        EXPECT_EQ(Device::LastOpenedLink(), allowed[std::size(allowed) - 1]) << url;
    }
}

TEST_F(DeviceTest, OnTheDesktopXdgOpenGetsTheLinkAsItsOneArgument) {
    // A stand-in xdg-open that writes down its arguments.
    fs::path bin = folder / "bin";
    fs::create_directories(bin);
    fs::path out = folder / "argv.txt";
    {
        // The scope closes the script before it is run; Linux refuses to execute a file that is
        // still open for writing.
        std::ofstream script(bin / "xdg-open");
        // The script writes the argument count and then each argument on its own line. It writes
        // to a .tmp file and renames it, so the waiting loop cannot see the output half written.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // Copied into a string because setenv may invalidate the pointer from getenv. The old path
    // stays behind the new folder since the script needs mv.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    // With headless mode on, no program would be expected to start, so it is switched off before
    // the link is opened.
    Device::SetHeadless(false);
    // A shell would treat &, ?, * and # specially. Getting one argument with this exact text shows
    // that none had a chance to interpret it.
    const std::string url = "https://example.com/a?x=1&y=2*3#top";
    EXPECT_TRUE(Device::OpenLink(url));
    // The script runs in another process, so this polls for up to 500 x 10 ms, or 5 seconds. On a
    // timeout the comparison below fails instead of the test hanging.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::setenv("PATH", oldPath.c_str(), 1);
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + url + "\n");

    // Without xdg-open: logged, not fatal.
    ::setenv("PATH", folder.c_str(), 1);
    // PATH now holds only the test folder, and the script lies one level deeper in bin, so the
    // lookup finds nothing.
    EXPECT_FALSE(Device::OpenLink(url));
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(log.ContainsError("cannot start xdg-open"));
}

TEST_F(DeviceTest, SettingsLoadAndBadOnesKeepTheirDefaults) {
    ASSERT_TRUE(Device::LoadSettings(Write("good.json", R"({
        "applicationIdentifier": "com.example.school",
        "privacyPolicyLink": "https://example.com/privacy",
        "moreGamesLink": "market://search?q=pub:Example",
        "promotionListLink": "https://example.com/cp.json",
        "connectivityProbeAddress": "https://example.com/ping",
        "adUnitIds": {"rewarded": "unit-1", "rewardedInterstitial": "unit-2"},
        "testDevices": ["device-a"],
        "qualityLevel": 2})")));
    const DeviceSettings& s = Device::Settings();
    EXPECT_EQ(Device::ApplicationIdentifier(), "com.example.school");
    EXPECT_EQ(s.privacyPolicyLink, "https://example.com/privacy");
    EXPECT_EQ(s.moreGamesLink, "market://search?q=pub:Example");
    EXPECT_EQ(s.promotionListLink, "https://example.com/cp.json");
    EXPECT_EQ(s.connectivityProbeAddress, "https://example.com/ping");
    EXPECT_EQ(s.AdUnitId("rewardedInterstitial"), "unit-2");
    // An ad unit that the file does not name reads as an empty id.
    EXPECT_EQ(s.AdUnitId("banner"), "");
    EXPECT_EQ(s.testDevices, std::vector<std::string>{"device-a"});
    EXPECT_EQ(Device::QualityLevel(), 2);
    EXPECT_TRUE(log.Lines().empty());

    // The first three fail as a whole file. 1e400 is well-formed JSON but too large for a double,
    // hence "unreadable" and not "malformed". The bracket text has 201 opening and 201 closing
    // brackets, so only its depth is wrong. The 129-character id is one over the limit, and a
    // misspelled key is reported instead of ignored.
    const std::pair<std::string, std::string> bad[] = {
        {R"({"applicationIdentifier": )", "malformed JSON"},
        {R"({"qualityLevel": 1e400})", "unreadable JSON"},
        {"[" + std::string(200, '[') + std::string(201, ']'), "nested deeper than"},
        {R"({"adUnitIds": {"rewarded": ")" + std::string(129, 'a') + R"("}})",
         "adUnitIds: expected an id of 1 to 128"},
        {R"({"testDevices": ["device a"]})", "testDevices: expected an id of 1 to 128"},
        {R"([1, 2])", "top level: expected an object"},
        {R"({"applicationIdentifier": 7})", "applicationIdentifier: expected a string"},
        {R"({"applicationIdentifier": "com.x; rm"})", "applicationIdentifier: expected letters"},
        {R"({"privacyPolicyLink": "file:///etc/passwd"})", "privacyPolicyLink: only http, https"},
        {R"({"adUnitIds": ["x"]})", "adUnitIds: expected an object"},
        {R"({"testDevices": [1]})", "testDevices: expected an array of strings"},
        {R"({"qualityLevel": 9})", "qualityLevel: expected a level from 0 to 5"},
        {R"({"qualityLvel": 1})", "qualityLvel: unknown setting"},
    };
    for (auto& [text, message] : bad) {
        log.Clear();
        EXPECT_FALSE(Device::LoadSettings(Write("bad.json", text))) << text;
        EXPECT_TRUE(log.ContainsError(message)) << text;
        // Every load starts again from the defaults: the values of good.json must be gone even
        // when the bad file does not mention them, so the quality level goes from 2 back to 3.
        EXPECT_EQ(Device::ApplicationIdentifier(), "com.schoolday.game") << text;
        EXPECT_EQ(Device::Settings().privacyPolicyLink, "") << text;
        EXPECT_EQ(Device::QualityLevel(), 3) << text;
    }
    // One bad key among good ones: only that key keeps its default, and the summary says so.
    log.Clear();
    // False means that something was wrong, not that nothing was loaded: the link is taken while
    // level 9, outside 0 to 5, is dropped.
    EXPECT_FALSE(Device::LoadSettings(
        Write("mixed.json", R"({"privacyPolicyLink": "https://example.com/p", "qualityLevel": 9})")));
    EXPECT_EQ(Device::Settings().privacyPolicyLink, "https://example.com/p");
    EXPECT_TRUE(log.ContainsError("1 problem(s); those settings keep their defaults, the rest are in use"));
    // That wording belongs to a file that is rejected as a whole, so it must not appear when part
    // of the file is in use.
    EXPECT_EQ(log.Count("using the defaults"), 0);
    log.Clear();
    EXPECT_FALSE(Device::LoadSettings(folder / "missing.json"));
    EXPECT_TRUE(log.ContainsError("settings: cannot read"));
}

TEST_F(DeviceTest, ShippedSettingsLoadCleanly) {
    EXPECT_TRUE(
        Device::LoadSettings(fs::path(SCHOOLDAY_TEST_DIR) / ".." / "content" / "config" / "settings.json"));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    // Also shows that the shipped identifier passes the link rules as part of a store link.
    EXPECT_TRUE(Device::OpenLink("market://details?id=" + Device::ApplicationIdentifier()));
}

TEST_F(DeviceTest, QualityFrameRateAndQuit) {
    // Without LoadSettings the content folder's settings are read on first use.
    fs::path content = folder / "content";
    fs::create_directories(content / "config");
    std::ofstream(content / "config" / "settings.json") << R"({"qualityLevel": 1})";
    fs::path oldRoot = Resources::ContentRoot();
    // The root must be set before the first quality call, since that call triggers the load. It is
    // put back afterwards because the root is shared state.
    Resources::SetContentRoot(content);
    EXPECT_EQ(Device::QualityLevel(), 1);
    Resources::SetContentRoot(oldRoot);

    // Pairs of requested and resulting level. Out-of-range requests are clamped: -3 gives 0 and 99
    // gives the highest level.
    const std::pair<int, int> levels[] = {{4, 4}, {-3, 0}, {99, Device::QualityLevelCount - 1}};
    for (auto [in, out] : levels) {
        Device::SetQualityLevel(in);
        EXPECT_EQ(Device::QualityLevel(), out) << in;
    }
    Device::SetTargetFrameRate(60);
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    EXPECT_EQ(Device::TargetFrameRate(), 60);

    EXPECT_FALSE(Device::QuitRequested());
    // Quit only records the request; the process keeps running and the flag can be read.
    Device::Quit();
    EXPECT_TRUE(Device::QuitRequested());
}

} // namespace
