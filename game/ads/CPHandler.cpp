/*
 * Downloads a list of promoted games with their pictures and serves random picks from it. Start
 * sets off a chain of coroutines: CheckInternetConnection probes the network, DownloadFile saves
 * and parses the document, and LoadCP fetches two pictures for each accepted entry. LoadCP hands
 * back its result through the shared members tempSprite and status, so pictures have to be loaded
 * one at a time. Finished entries go into cpDownloadedData, from which GetCrossPromotion draws,
 * and _passFinished is set whether the pass completes or ends early.
 */
#include "game/ads/CPHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/image/Texture.h"
#include "engine/net/Web.h"
#include "engine/serialize/Reflect.h"
#include "engine/services/Analytics.h"
#include "engine/services/Device.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace game {
namespace {

// The lead byte gives n, the number of continuation bytes, and the first bits of the code point;
// each continuation byte adds six more. For C3 A9, n is 1 and cp goes from 3 to 3 * 64 + 41 = 233,
// which is U+00E9. Empty text passes.
bool IsUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c >> 5) == 0x6) {
            n = 1, cp = c & 0x1f;
        } else if ((c >> 4) == 0xe) {
            n = 2, cp = c & 0x0f;
        } else if ((c >> 3) == 0x1e) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence ends at index i + n, so one cut off by the end of the text is refused
        // before its bytes are read.
        if (i + n >= s.size())
            return false;
        for (size_t k = 1; k <= n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2)
                return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // No overlong forms, surrogates or values past U+10FFFF.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10ffff ||
            (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += n + 1;
    }
    return true;
}

// A member of the entry, or its absent value; a member of the wrong kind
// makes the entry unusable.
bool ReadEntry(const nlohmann::json& j, CPHandler::CP& out, std::string& why) {
    if (!j.is_object()) {
        why = "not an object";
        return false;
    }
    auto text = [&](const char* key, std::string& to) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null())
            return true;
        if (!it->is_string()) {
            why = std::string(key) + " is not text";
            return false;
        }
        to = it->get<std::string>();
        return true;
    };
    // A missing or null member keeps the default from CP, so an entry without "active" counts as
    // active. A number written with a fraction, even 1.0, is no integer to the JSON library and
    // fails.
    auto number = [&](const char* key, int& to) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null())
            return true;
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX) {
            why = std::string(key) + " is not a whole number";
            return false;
        }
        to = it->get<int>();
        return true;
    };
    // Reading stops at the first bad member, which is the one why names. By then out may be partly
    // filled, so the caller has to drop it.
    return text("gameName", out.gameName) && text("smallCpLink", out.smallCpLink) &&
           text("largeCpLink", out.largeCpLink) && text("bundleID", out.bundleID) &&
           number("active", out.active) && number("priority", out.priority);
}

} // namespace

void CPHandler::Reflect(engine::TypeBuilder<CPHandler>& t) {
    t.Field("interstitialCP", &CPHandler::interstitialCP)
        .Field("jsonLink", &CPHandler::jsonLink)
        .Field("connectivityProbeAddress", &CPHandler::connectivityProbeAddress)
        .Field("timeoutSeconds", &CPHandler::timeoutSeconds)
        .Method("ShowInterstitialCP", &CPHandler::ShowInterstitialCP);
}

void CPHandler::Awake() {
    engine::SceneManager::DontDestroyOnLoad(GetGameObject());
    Instance = this;
    if (jsonLink.empty())
        jsonLink = engine::Device::Settings().promotionListLink;
    if (connectivityProbeAddress.empty())
        connectivityProbeAddress = engine::Device::Settings().connectivityProbeAddress;
}

void CPHandler::Start() {
    cpDownloadedData.clear();
    StartRoutine(CheckInternetConnection());
}

engine::Routine CPHandler::CheckInternetConnection() {
    const std::string probe = connectivityProbeAddress;
    bool connected = false;
    // Without a probe address no request is sent and the pass ends as if offline.
    if (!probe.empty()) {
        const engine::WebOptions options = Options(engine::WebOptions::ToMemory());
        engine::WebResult r = co_await engine::Web::Get(probe, options);
        connected = r.Ok();
    }
    if (connected) {
        engine::Log::Info("Internet Available");
        StartRoutine(DownloadFile(jsonLink));
    } else {
        engine::Log::Info("Internet Not Available");
        engine::Analytics::Error(engine::ErrorSeverity::Debug, "Internet Not Available");
        _passFinished = true;
    }
}

std::filesystem::path CPHandler::DocumentPath() {
    const std::filesystem::path& folder = engine::Device::DataFolder();
    return folder.empty() ? std::filesystem::path() : folder / "cp.json";
}

// The url is taken by value because the coroutine still needs it after its first wait, when the
// caller's string may be gone.
engine::Routine CPHandler::DownloadFile(std::string url) {
    co_await engine::WaitForSeconds{3.0f};
    const std::filesystem::path path = DocumentPath();
    if (path.empty()) {
        engine::Log::Error("CPHandler: no data folder to keep cp.json in");
        _passFinished = true;
        co_return;
    }
    const engine::WebOptions options =
        Options(engine::WebOptions::ToFile(path, engine::WebOptions::kJsonMaxBytes));
    engine::WebResult r = co_await engine::Web::Get(url, options);
    if (!r.Ok()) {
        engine::Log::Error(r.errorText);
        _passFinished = true;
        co_return;
    }
    // Here status holds the parse result; in the loop below the same flag signals that a picture
    // load has ended.
    status = DeserializeJson(path);
    co_await engine::NextFrame{};
    if (!status) {
        _passFinished = true;
        co_return;
    }
    const std::string& self = engine::Device::ApplicationIdentifier();
    // The loop waits across frames, so it walks a copy that stays intact if crossPromotionData is
    // replaced meanwhile.
    const std::vector<CP> entries = crossPromotionData;
    for (const CP& entry : entries) {
        // Inactive entries and this game itself are skipped without a log line, ahead of the
        // checks that report errors.
        if (entry.active == 0 || entry.bundleID == self)
            continue;
        if (!IsWellFormedBundleId(entry.bundleID)) {
            engine::Log::Error("CPHandler: skipped an entry whose bundleID is not a store id");
            continue;
        }
        if (!engine::Web::IsWebAddress(entry.largeCpLink) || !engine::Web::IsWebAddress(entry.smallCpLink)) {
            engine::Log::Error(
                "CPHandler: skipped an entry whose pictures are not at http or https addresses");
            continue;
        }
        CPDownloadData data;
        data.gameName = entry.gameName;
        data.bundleID = entry.bundleID;
        data.active = entry.active;
        data.priority = entry.priority;

        // Cleared before the load starts: a true left over from the parse or the previous picture
        // would end the wait at once.
        status = false;
        StartRoutine(LoadLargeCP(entry.largeCpLink));
        co_await engine::WaitUntil{[this] { return status; }};
        // Moving the picture out empties tempSprite, so if the next load fails, null is found
        // there and not this picture.
        if (tempSprite)
            data.largeCPPicture = std::exchange(tempSprite, nullptr);
        else
            engine::Log::Info("TempSprite is Null");

        status = false;
        StartRoutine(LoadSmallCP(entry.smallCpLink));
        co_await engine::WaitUntil{[this] { return status; }};
        if (tempSprite)
            data.smallCPPicture = std::exchange(tempSprite, nullptr);
        else
            engine::Log::Info("TempSprite is Null");

        // An entry is added even if a picture failed to load; GetCrossPromotion tests for that.
        cpDownloadedData.push_back(std::move(data));
    }
    _passFinished = true;
}

engine::Routine CPHandler::LoadLargeCP(std::string url) {
    co_await LoadCP(std::move(url));
}

engine::Routine CPHandler::LoadSmallCP(std::string url) {
    co_await LoadCP(std::move(url));
}

// A picture into tempSprite (or nothing, logged), then status.
engine::Routine CPHandler::LoadCP(std::string url) {
    const engine::WebOptions options = Options(engine::WebOptions::ToPicture());
    engine::WebResult r = co_await engine::Web::Get(url, options);
    if (r.Ok())
        tempSprite = r.picture;
    else
        engine::Log::Error(r.errorText);
    // Set after tempSprite, and on failure too, since DownloadFile waits for this flag without a
    // time limit of its own.
    status = true;
}

// Entries are gathered in a local list that replaces crossPromotionData only at the end, so a
// rejected document leaves the earlier entries in place. An unusable entry drops only itself.
bool CPHandler::DeserializeJson(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return false;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > engine::WebOptions::kJsonMaxBytes) {
        engine::Log::Error("CPHandler: {} is larger than {} bytes", path.string(),
                           engine::WebOptions::kJsonMaxBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    if (!IsUtf8(text)) {
        engine::Log::Error("CPHandler: {} is not UTF-8 text", path.string());
        return false;
    }
    // With exceptions turned off, parse reports bad input as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        engine::Log::Error("CPHandler: {} is not JSON", path.string());
        return false;
    }
    auto cp = doc.is_object() ? doc.find("cp") : doc.end();
    if (!doc.is_object() || cp == doc.end() || !cp->is_array()) {
        engine::Log::Error("CPHandler: {} has no cp list", path.string());
        return false;
    }
    AllData all;
    for (size_t i = 0; i < cp->size(); ++i) {
        CP entry;
        std::string why;
        if (ReadEntry((*cp)[i], entry, why))
            all.cp.push_back(std::move(entry));
        else
            engine::Log::Error("CPHandler: cp[{}] skipped: {}", i, why);
    }
    crossPromotionData = std::move(all.cp);
    return true;
}

// segmentEmpty is true at the start and after each dot, which catches leading, doubled and
// trailing dots. "com.example.game" passes with 3 segments; "game", ".game", "com..game" and
// "com." fail.
bool CPHandler::IsWellFormedBundleId(const std::string& id) {
    if (id.empty() || id.size() > kMaxBundleIdLength)
        return false;
    size_t segments = 1;
    bool segmentEmpty = true;
    for (char c : id) {
        if (c == '.') {
            if (segmentEmpty)
                return false;
            ++segments;
            segmentEmpty = true;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            segmentEmpty = false;
        } else {
            return false;
        }
    }
    return !segmentEmpty && segments >= 2;
}

// The connect limit is lowered but never raised: with timeoutSeconds at 15, a preset of 30 becomes
// 15 and one of 10 stays 10. The total limit is replaced outright.
engine::WebOptions CPHandler::Options(engine::WebOptions options) const {
    options.connectTimeoutSeconds = std::min<double>(options.connectTimeoutSeconds, timeoutSeconds);
    options.totalTimeoutSeconds = timeoutSeconds;
    return options;
}

// Gives the index of the first entry whose priority is exactly 1, or -1; higher numbers get no
// preference.
int CPHandler::PriorityCheck() const {
    for (size_t i = 0; i < cpDownloadedData.size(); ++i)
        if (cpDownloadedData[i].priority == 1)
            return int(i);
    return -1;
}

// One entry lacking a picture makes the whole call return nothing, even if others are complete.
// The result is a copy, so it outlives later changes to the list.
std::optional<CPDownloadData> CPHandler::GetCrossPromotion() {
    if (cpDownloadedData.empty())
        return std::nullopt;
    for (const CPDownloadData& d : cpDownloadedData)
        if (!d.largeCPPicture || !d.smallCPPicture) {
            engine::Log::Info("Data is not downloaded Yet");
            return std::nullopt;
        }
    int index = PriorityCheck();
    std::uniform_int_distribution<int> tenth(0, 9);
    // The draw gives 0 to 9, so the priority entry is taken outright on 0 to 7, or 80 percent of
    // the time. Otherwise all entries have equal chances, the priority one included: with four
    // entries it reaches 0.8 + 0.2 / 4 = 85 percent.
    if (index == -1 || tenth(PromotionRandom()) >= 8) {
        std::uniform_int_distribution<size_t> any(0, cpDownloadedData.size() - 1);
        index = int(any(PromotionRandom()));
    }
    return cpDownloadedData[size_t(index)];
}

// Activates the panel without checking that any promotion has been downloaded; with no panel set,
// nothing happens.
void CPHandler::ShowInterstitialCP() {
    if (engine::GameObject* panel = interstitialCP.Get())
        panel->SetActive(true);
}

} // namespace game
