/*
 * Runs web requests against a small HTTP server inside the test process and checks what comes back
 * as text, as a file, as a picture and as an error. A request is started with Web::Get and then
 * polled while the world is stepped, either by Await or by a loop around a routine that awaits the
 * result. Each wait has a limit in real time, so a request that never finishes fails the test
 * instead of hanging it.
 */
#include "engine/net/Web.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/image/Texture.h"
#include "support/LocalHttpServer.h"
#include "support/ScratchFolder.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <thread>

using namespace engine;
using testing_support::LocalHttpServer;
using Reply = LocalHttpServer::Reply;
namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty string, which then fails the comparison in the test.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Encodes a plain picture in memory; every channel, alpha included, is 200. The encoder hands its
// output to the callback, which appends it to `out`.
std::string Png(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int n) { static_cast<std::string*>(ctx)->append((char*)data, n); }, &out, w,
        h, 4, rgba.data(), w * 4);
    return out;
}

// Steps the world until the request is done, for at most `seconds` of real time.
bool Await(World& world, const WebRequest& r, double seconds = 10.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Simulated time runs as fast as the loop does, so the limit uses the steady clock. The short
    // sleep leaves the processor to the transfer between frames.
    while (!r.IsDone() && std::chrono::steady_clock::now() < until) {
        world.Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return r.IsDone();
}

class Fetcher : public Behaviour {
public:
    std::string url;
    std::vector<std::string> steps;
    bool finished = false;
    // Records a line on each side of the co_await, so a test can tell whether the routine is still
    // waiting or has continued.
    Routine Fetch() {
        steps.push_back("asked");
        WebResult r = co_await Web::Get(url);
        // A failure is recorded as its error text, so it shows up in the compared list.
        steps.push_back(r.Ok() ? r.body : r.errorText);
        finished = true;
    }
};

} // namespace

TEST(Web, AnswersToMemoryFileAndPictureOnTheMainThread) {
    LocalHttpServer server;
    server.Route("/doc", Reply::Text(R"({"cp":[]})"));
    server.Route("/pic", Reply::Text(Png(3, 2)));
    testing_support::ScratchFolder folder("web");
    World world;

    auto memory = Web::Get(server.Url("/doc"));
    ASSERT_TRUE(Await(world, memory));
    EXPECT_TRUE(memory.Result().Ok()) << memory.Result().errorText;
    EXPECT_EQ(memory.Result().status, 200);
    EXPECT_EQ(memory.Result().body, R"({"cp":[]})");

    fs::path file = folder.Path() / "cp.json";
    auto toFile = Web::Get(server.Url("/doc"), WebOptions::ToFile(file));
    ASSERT_TRUE(Await(world, toFile));
    EXPECT_TRUE(toFile.Result().Ok());
    EXPECT_EQ(ReadAll(file), R"({"cp":[]})");

    auto picture = Web::Get(server.Url("/pic"), WebOptions::ToPicture());
    ASSERT_TRUE(Await(world, picture));
    ASSERT_TRUE(picture.Result().picture);
    EXPECT_EQ(picture.Result().picture->Width(), 3);
    EXPECT_EQ(picture.Result().picture->Height(), 2);
}

TEST(Web, AwaitedFromARoutine) {
    LocalHttpServer server;
    server.Route("/hello", Reply::Text("hello"));
    World world;
    auto* f = GameObject::Create("fetcher")->AddComponent<Fetcher>();
    f->url = server.Url("/hello");
    world.Step(1.0 / 60.0);
    f->StartRoutine(f->Fetch());
    // The routine runs up to its co_await inside StartRoutine, so the first entry is there before
    // another frame passes, and the second can't be.
    EXPECT_EQ(f->steps, std::vector<std::string>{"asked"});
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!f->finished && std::chrono::steady_clock::now() < until) {
        world.Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(f->steps, (std::vector<std::string>{"asked", "hello"}));
}

// Every failure is a value with a line to log; none replaces a good file.
TEST(Web, FailuresAreValues) {
    LocalHttpServer server;
    server.Route("/missing", Reply::Text("no", 404));
    // 50 << 20 is 52,428,800 bytes, which must end in TooLarge both for a file and for memory.
    server.Route("/huge", Reply::Stream(size_t(50) << 20, true));
    server.Route("/huge-unannounced", Reply::Stream(size_t(50) << 20, false));
    server.Route("/slow", Reply::Slow("late", 3.0));
    server.Route("/to-file", Reply::Redirect("file:///etc/passwd"));
    server.Route("/loop", Reply::Redirect("/loop"));
    server.Route("/text", Reply::Text("this is not a picture"));
    // Small in bytes but 2049 pixels wide, so it is refused for its dimensions and not for its
    // download size.
    server.Route("/wide", Reply::Text(Png(2049, 1)));
    testing_support::ScratchFolder folder("web");
    fs::path file = folder.Path() / "cp.json";
    { std::ofstream(file) << "good"; }
    World world;

    WebOptions slow = WebOptions::ToMemory();
    // Well below the 3 seconds the server takes to answer, so the timeout has to come first.
    slow.totalTimeoutSeconds = 0.5;
    struct Case {
        std::string url;
        WebOptions options;
        WebError error;
    } cases[] = {
        {server.Url("/missing"), WebOptions::ToFile(file), WebError::HttpStatus},
        {server.Url("/huge"), WebOptions::ToFile(file), WebError::TooLarge},
        {server.Url("/huge-unannounced"), WebOptions::ToMemory(), WebError::TooLarge},
        {server.Url("/slow"), slow, WebError::TimedOut},
        {server.Url("/to-file"), WebOptions::ToMemory(), WebError::BadAddress},
        {server.Url("/loop"), WebOptions::ToMemory(), WebError::Network},
        {server.Url("/text"), WebOptions::ToPicture(), WebError::NotAPicture},
        {server.Url("/wide"), WebOptions::ToPicture(), WebError::TooLarge},
        {"file:///etc/passwd", WebOptions::ToMemory(), WebError::BadAddress},
        {"ftp://127.0.0.1/x", WebOptions::ToMemory(), WebError::BadAddress},
        {"http://127.0.0.1:1/closed", WebOptions::ToMemory(), WebError::Network},
    };
    for (auto& c : cases) {
        auto r = Web::Get(c.url, c.options);
        ASSERT_TRUE(Await(world, r)) << c.url;
        EXPECT_EQ(r.Result().error, c.error) << c.url << ": " << r.Result().errorText;
        EXPECT_FALSE(r.Result().errorText.empty()) << c.url;
        // Holds for the 404 as well, although the server did send the text "no" with it.
        EXPECT_TRUE(r.Result().body.empty());
    }
    // Two of the failing cases were told to write to this very file, and both must leave the
    // earlier content in place.
    EXPECT_EQ(ReadAll(file), "good");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1) << "no temporary file left";
    // The first request plus each redirect that was followed; the loop ends at the limit and comes
    // back as a Network error.
    EXPECT_EQ(server.Hits("/loop"), 1 + WebOptions::kMaxRedirects);
}

TEST(Web, ARequestDroppedWithItsWorldEndsAtOnce) {
    LocalHttpServer server;
    server.Route("/slow", Reply::Slow("late", 30.0));
    auto start = std::chrono::steady_clock::now();
    {
        World world;
        // Declared after the world, so the request handle is destroyed first and the world right
        // after it, with the answer still some 30 seconds away.
        auto r = Web::Get(server.Url("/slow"));
        world.Step(1.0 / 60.0);
    }
    // The time includes tearing down the world, so a destructor that waited for the answer would
    // fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
