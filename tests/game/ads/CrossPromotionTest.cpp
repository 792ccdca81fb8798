/*
 * Checks the cross promotion from the download of its list to the tile and the full-screen panel
 * that show an entry. A local HTTP server plays the web: a handler probes the connection, fetches
 * the list, then the pictures, while the test steps the world until the pass ends. Later tests
 * skip the network and fill the handler's list by hand, so that the draw and the choice between
 * downloaded and built-in entries can be tested alone. Clicks are checked through the last opened
 * store link and the reported events.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/image/Texture.h"
#include "engine/services/Analytics.h"
#include "engine/services/Device.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/storage/Prefs.h"
#include "game/GameTypes.h"
#include "game/ads/CPHandler.h"
#include "game/ads/CP_Interstitial.h"
#include "game/ads/CP_Single.h"
#include "support/LocalHttpServer.h"
#include "support/ScratchFolder.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <thread>

using namespace game;
using testing_support::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

namespace {

// An 8 by 4 picture of four channels: 128 bytes of pixels, 32 to a row. The width of 8 is what a
// later check recognises a downloaded picture by.
std::string Png() {
    std::vector<uint8_t> rgba(8 * 4 * 4, 180);
    std::string out;
    // The encoder hands its output to the callback, perhaps in pieces, so the callback appends to
    // the string passed as its context.
    stbi_write_png_to_func([](void* ctx, void* data,
                              int n) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), n); },
                           &out, 8, 4, 4, rgba.data(), 8 * 4);
    return out;
}

// Read as binary to compare the exact bytes; a file that can't be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An entry as a finished download would leave it. Both pictures are filled, with one shared 1 by 1
// texture, because an entry without its picture is not offered.
CPDownloadData Entry(std::string name, std::string id, int priority = 0) {
    CPDownloadData d;
    d.gameName = std::move(name);
    d.bundleID = std::move(id);
    d.priority = priority;
    d.largeCPPicture = std::make_shared<engine::Texture>(1, 1, std::vector<uint8_t>(4, 255));
    d.smallCPPicture = d.largeCPPicture;
    return d;
}

class CrossPromotionTest : public ::testing::Test {
protected:
    // Once for the suite, before a test creates game components.
    static void SetUpTestSuite() { RegisterGameTypes(); }
    // Preferences stay in memory and files go to a scratch folder, so runs leave nothing behind
    // for each other. The /text.png route answers with text under a picture's name, for the case
    // of a picture that can't be decoded.
    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Device::SetDataFolder(folder.Path());
        engine::Analytics::AddSink(analytics);
        server.Route("/ping", Reply::Text("ok"));
        server.Route("/pic.png", Reply::Text(Png()));
        server.Route("/text.png", Reply::Text("<html>not a picture</html>"));
    }
    // The time scale is global: a test that stops early with the panel open would leave the next
    // one at 0.
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }

    // A handler that fetches /cp.json, run until its pass has ended.
    CPHandler* RunPass(double seconds = 20.0) {
        // The addresses are set before the first step, so the pass finds them when it runs. The
        // world advances 1/30 s a turn while the thread sleeps about 1 ms, which gives the server
        // real time to answer. The limit is therefore measured on the real clock, and a pass that
        // never ends fails the check instead of hanging.
        auto* h = engine::GameObject::Create("CPHandler")->AddComponent<CPHandler>();
        h->jsonLink = server.Url("/cp.json");
        h->connectivityProbeAddress = server.Url("/ping");
        h->timeoutSeconds = 1.0f;
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!h->PassFinished() && std::chrono::steady_clock::now() < until) {
            world.Step(1.0 / 30.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(h->PassFinished());
        return h;
    }
    // Text is inserted unescaped, which lets a case pass odd bytes or ids. The extra part goes
    // just before the closing brace, so it must begin with its own comma, as in , "priority": 1.
    std::string EntryJson(const std::string& name, const std::string& id, const std::string& extra = "",
                          const std::string& small = "/pic.png") {
        return R"({"gameName": ")" + name + R"(", "bundleID": ")" + id + R"(", "smallCpLink": ")" +
               server.Url(small) + R"(", "largeCpLink": ")" + server.Url("/pic.png") + "\"" + extra + "}";
    }

    // Members are destroyed in reverse order, so the world and its handlers go before the server
    // and the folder they use.
    testing_support::ScratchFolder folder{"cp"};
    LocalHttpServer server;
    engine::World world;
    engine::LogCapture log;
    std::shared_ptr<engine::MemoryAnalyticsSink> analytics = std::make_shared<engine::MemoryAnalyticsSink>();
};

} // namespace

// Each document gives the entries it should, and none crashes the game.
TEST_F(CrossPromotionTest, TheDownloadedListGivesItsUsableEntries) {
    struct Case {
        const char* what;
        // A function, so the reply is built only when its case runs.
        std::function<Reply()> document;
        std::vector<std::string> names; // downloaded, in order
        const char* logged;             // a line the pass logs, or ""
    };
    // The game's own id, which the list must leave out: a game does not promote itself.
    const std::string self = engine::Device::ApplicationIdentifier();
    auto doc = [](std::string entries) { return Reply::Text("{\"cp\": [" + entries + "]}"); };
    Case cases[] = {
        {"only this game", [&] { return doc(EntryJson("Us", self)); }, {}, ""},
        {"inactive",
         [&] { return doc(EntryJson("Off", "com.other.off", R"(, "active": 0, "priority": 1)")); },
         {},
         ""},
        {"without active", [&] { return doc(EntryJson("On", "com.other.on")); }, {"On"}, ""},
        {"two priority entries",
         [&] {
             // Both are kept, in the list's order; priority matters only in the draw.
             return doc(EntryJson("A", "com.other.a", R"(, "priority": 1)") + "," +
                        EntryJson("B", "com.other.b", R"(, "priority": 1)"));
         },
         {"A", "B"},
         ""},
        {"malformed JSON", [&] { return Reply::Text("{\"cp\": [{\"gameName\": "); }, {}, "is not JSON"},
        {"no cp list", [&] { return Reply::Text(R"({"games": []})"); }, {}, "has no cp list"},
        {"not UTF-8", [&] { return doc(EntryJson("Caf\xe9", "com.other.cafe")); }, {}, "is not UTF-8"},
        {"a 50 MB body", [&] { return Reply::Stream(size_t(50) << 20, true); }, {}, "larger than"},
        {"a slow server", [&] { return Reply::Slow("{\"cp\": []}", 5.0); }, {}, "Request timeout"},
        {"a redirect to file://", [&] { return Reply::Redirect("file:///etc/passwd"); }, {}, "file"},
        {"a hostile bundle id",
         [&] {
             // The id becomes part of the store link, so one with characters such as & or ; is
             // refused. Only that entry is dropped; its neighbour stays.
             return doc(EntryJson("Bad", "com.x&id=1';$(reboot)") + "," +
                        EntryJson("Good", "com.other.good"));
         },
         {"Good"},
         "not a store id"},
        {"a picture address that is not on the web",
         [&] {
             // Written out by hand because EntryJson would prefix the server's address.
             std::string local =
                 R"({"gameName": "Local", "bundleID": "com.other.local", )"
                 R"("smallCpLink": "file:///etc/passwd", "largeCpLink": "file:///etc/passwd"})";
             return doc(local + "," + EntryJson("Good", "com.other.good"));
         },
         {"Good"},
         "not at http or https addresses"},
        {"a picture that is not a picture",
         [&] { return doc(EntryJson("Txt", "com.other.txt", "", "/text.png")); },
         {"Txt"},
         "Not a picture"},
    };
    // The cases share one world and server, so each turn starts with a planted cp.json, a clean
    // log and a new route. The planted text differs from any reply, so a download that fails must
    // leave exactly that text behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        { std::ofstream(folder.Path() / "cp.json") << "{\"cp\": []} (an earlier copy)"; }
        log.Clear();
        server.Route("/cp.json", c.document());
        CPHandler* h = RunPass();
        std::vector<std::string> names;
        for (auto& d : h->cpDownloadedData)
            names.push_back(d.gameName);
        EXPECT_EQ(names, c.names);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        EXPECT_TRUE(log.Contains("Internet Available"));
        // The fields are C strings, so they are wrapped to compare text instead of pointers.
        if (std::string(c.what) == "a 50 MB body" || std::string(c.what) == "a slow server") {
            EXPECT_EQ(ReadAll(folder.Path() / "cp.json"), "{\"cp\": []} (an earlier copy)")
                << "a failed download never replaces the file";
        }
        // A width of 8 shows that the picture came from the server.
        if (names == std::vector<std::string>{"On"}) {
            ASSERT_TRUE(h->GetCrossPromotion());
            EXPECT_EQ(h->GetCrossPromotion()->bundleID, "com.other.on");
            EXPECT_EQ(h->cpDownloadedData[0].largeCPPicture->Width(), 8);
        }
        // The entry stays in the list although its small picture failed, but the draw offers
        // nothing, since it was the only one.
        if (std::string(c.what) == "a picture that is not a picture") {
            EXPECT_FALSE(h->GetCrossPromotion());
            EXPECT_TRUE(log.Contains("TempSprite is Null"));
            EXPECT_TRUE(log.Contains("Data is not downloaded Yet"));
        }
        // A frame of zero length lets the destroyed handler go before the next case creates its
        // own.
        engine::Destroy(h->GetGameObject());
        world.Step(0.0);
    }
}

// A 503 from the probe counts as no connection. The pass still ends, the list is never requested,
// and the empty result is what makes tiles and the panel fall back to built-in entries.
TEST_F(CrossPromotionTest, NoConnectionMeansBuiltInEntriesAndOneReport) {
    server.Route("/ping", Reply::Text("down", 503));
    CPHandler* h = RunPass();
    EXPECT_TRUE(log.Contains("Internet Not Available"));
    EXPECT_TRUE(h->cpDownloadedData.empty());
    ASSERT_EQ(analytics->Events().size(), 1u);
    EXPECT_EQ(analytics->Events()[0].severity, engine::ErrorSeverity::Debug);
    EXPECT_EQ(analytics->Events()[0].message, "Internet Not Available");
    EXPECT_EQ(server.Hits("/cp.json"), 0);
}

// With a priority entry among n, it is drawn with probability 0.8 + 0.2 / n.
TEST_F(CrossPromotionTest, ThePriorityEntryIsDrawnFourFifthsOfTheTimeAndItsShareOfTheRest) {
    // The list is set directly and no frame runs, so no download interferes with the draw.
    auto* h = engine::GameObject::Create("CPHandler")->AddComponent<CPHandler>();
    h->cpDownloadedData = {Entry("A", "com.a"), Entry("B", "com.b"), Entry("P", "com.p", 1),
                           Entry("Q", "com.q", 1)};
    // The draw uses one shared generator; a fixed seed gives the same counts in each run.
    PromotionRandom().seed(20261225);
    const int draws = 200000;
    std::map<std::string, int> seen;
    for (int i = 0; i < draws; ++i)
        ++seen[h->GetCrossPromotion()->gameName];
    // With four entries, P gets 0.8 + 0.05 = 0.85 and the other three 0.05 each, which adds up to
    // 1. Over 200000 draws the standard deviation for P is about 0.0008, so a margin of 0.005 is
    // wide for chance yet narrow enough to notice a wrong share.
    EXPECT_NEAR(seen["P"] / double(draws), 0.8 + 0.2 / 4, 0.005);
    for (const char* other : {"A", "B", "Q"}) // the second priority entry counts as any other
        EXPECT_NEAR(seen[other] / double(draws), 0.2 / 4, 0.003) << other;

    // Without a priority entry the draw is even, so A gets one half.
    h->cpDownloadedData = {Entry("A", "com.a"), Entry("B", "com.b")};
    seen.clear();
    for (int i = 0; i < draws; ++i)
        ++seen[h->GetCrossPromotion()->gameName];
    EXPECT_NEAR(seen["A"] / double(draws), 0.5, 0.005);
}

TEST_F(CrossPromotionTest, TilesShowBuiltInEntriesUntilDownloadsArriveAndOpenTheStorePage) {
    world.Step(0.0);
    // Without a handler the tile keeps its first game.
    auto* lone = engine::GameObject::Create("Tile")->AddComponent<CP_Single>();
    // With no handler to ask, the click uses the tile's own default entry, and both the store link
    // and the event carry its id.
    lone->OnSingleCPClick();
    EXPECT_EQ(engine::Device::LastOpenedLink(), "market://details?id=com.lorwen.pebble.harborquest");
    EXPECT_EQ(analytics->Events().back().message, "Single_CP:com.lorwen.pebble.harborquest");

    auto* h = engine::GameObject::Create("CPHandler")->AddComponent<CPHandler>();
    // No route was set for this path, and no frame runs from here on: only the test fills the
    // handler's list.
    h->connectivityProbeAddress = server.Url("/none");
    engine::GameObject* tileObject = engine::GameObject::Create("Tile2");
    // Kept inactive while its fields are filled, because the tile chooses its entry when it is
    // enabled.
    tileObject->SetActive(false);
    auto* tile = tileObject->AddComponent<CP_Single>();
    tile->cpImage = engine::GameObject::Create("Image", tileObject)->AddComponent<engine::Image>();
    tile->gameNameText = engine::GameObject::Create("Name", tileObject)->AddComponent<engine::Text>();
    CPDownloadData builtIn;
    builtIn.gameName = "Garden Tales";
    builtIn.bundleID = "com.lorwen.pebble.gardentales";
    builtIn.smallCP = "Pictures/Promotion/GardenTalesSmall";
    tile->backupCP = {builtIn};

    tileObject->SetActive(true);
    EXPECT_EQ(tile->gameNameText->text, "Garden Tales");
    // A built-in entry names its picture by resource path, while a downloaded one sets the picture
    // itself, as checked further down.
    EXPECT_EQ(tile->cpImage->Sprite(), "Pictures/Promotion/GardenTalesSmall");
    // Switching off and on makes the tile choose again; a new download alone is not what this test
    // relies on.
    tileObject->SetActive(false);
    h->cpDownloadedData.push_back(Entry("Sky Sprint", "com.lorwen.pebble.skysprint"));
    tileObject->SetActive(true);
    EXPECT_EQ(tile->gameNameText->text, "Sky Sprint");
    EXPECT_TRUE(tile->cpImage->picture);
    tile->OnSingleCPClick();
    EXPECT_EQ(engine::Device::LastOpenedLink(), "market://details?id=com.lorwen.pebble.skysprint");

    // A built-in list of only this game: the tile hides.
    h->cpDownloadedData.clear();
    // The tile is switched on and yet ends up inactive: on enabling it finds no entry to show and
    // turns its own object off.
    tileObject->SetActive(false);
    tile->backupCP[0].bundleID = engine::Device::ApplicationIdentifier();
    tileObject->SetActive(true);
    EXPECT_FALSE(tileObject->ActiveSelf());
}

TEST_F(CrossPromotionTest, TheFullScreenPromotionStopsGameTimeWhileOpen) {
    world.Step(0.0);
    auto* h = engine::GameObject::Create("CPHandler")->AddComponent<CPHandler>();
    h->connectivityProbeAddress = server.Url("/none");
    engine::GameObject* panel = engine::GameObject::Create("InterstitialCP");
    // Inactive from the start, so that opening it is the handler's doing.
    panel->SetActive(false);
    auto* cp = panel->AddComponent<CP_Interstitial>();
    cp->info = engine::GameObject::Create("Info", panel);
    h->interstitialCP = panel;

    // Nothing to show: it closes at once and time runs on.
    h->ShowInterstitialCP();
    // Both lists are empty here. Time must not stay at 0, as there would be no open panel whose
    // closing could start it again.
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    CPDownloadData builtIn;
    builtIn.gameName = "Garden Tales";
    builtIn.bundleID = "com.lorwen.pebble.gardentales";
    cp->backupCP = {builtIn};
    h->ShowInterstitialCP();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // The info box starts hidden when the panel opens, and the click shows it.
    EXPECT_FALSE(cp->info->ActiveSelf());
    cp->OnInfoClick();
    EXPECT_TRUE(cp->info->ActiveSelf());
    // The placement tells where the entry came from: "Offline_CP" for a built-in one, "Online_CP"
    // once a download is there, which then goes before the built-in entry.
    EXPECT_EQ(analytics->Events().back().adPlacement, "Offline_CP");
    cp->OnInterstitialCPClose();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    h->cpDownloadedData.push_back(Entry("Sky Sprint", "com.lorwen.pebble.skysprint"));
    h->ShowInterstitialCP();
    EXPECT_EQ(analytics->Events().back().adPlacement, "Online_CP");
    // A click on the promotion does more than open the store: it also closes the panel and lets
    // time run again, so the player does not return to a stopped game.
    cp->OnInterstitialCPClick();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(engine::Device::LastOpenedLink(), "market://details?id=com.lorwen.pebble.skysprint");
    EXPECT_EQ(analytics->Events().back().message, "Interstitial_CP:com.lorwen.pebble.skysprint");
}
