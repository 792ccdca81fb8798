/*
 * Runs web transfers on one worker thread and hands their results to the world's main-thread
 * queue. Start queues a request under the mutex and launches or wakes the worker; Run takes the
 * queue, lets Begin set up a curl handle for each request, drives them together and passes each
 * ended one to Finish. Finish classifies the outcome, stores the answer as memory, file or
 * picture, and posts it. The curl handles and Transfer objects stay on the worker; the queue, the
 * stop flag and the multi handle pointer are shared with the thread that calls Start and the
 * destructor.
 */
#include "engine/net/WebClient.h"

#include "engine/core/World.h"
#include "engine/image/Texture.h"
#include "engine/net/WebRequest.h"

#include <curl/curl.h>
#include <fmt/format.h>
#include <random>
#include <stb_image.h>
#include <system_error>

namespace engine {
namespace {

// curl_global_init has to run once, before other curl use, however many clients are constructed.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Staying in the target's directory lets the final rename replace the target without copying
// across file systems. The counter keeps names apart within the process, and the random part keeps
// them apart between processes.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    return file.string() + fmt::format(".part-{:x}-{}", rd(), counter++);
}

bool StartsWithHttps(const std::string& url) {
    return url.size() > 8 && (url[4] == 's' || url[4] == 'S');
}

} // namespace

// Everything one transfer owns on the worker. curl keeps raw pointers to this object and its error
// buffer, so it must not move while the handle lives; that is why it is held by unique_ptr.
struct WebClient::Transfer {
    std::shared_ptr<WebRequestState> request;
    CURL* easy = nullptr;
    char errors[CURL_ERROR_SIZE] = {};
    std::string body;
    std::FILE* out = nullptr;
    std::filesystem::path temporary;
    size_t received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    const std::atomic<bool>* stop = nullptr;

    // A temporary name still set here means the file was not renamed into place, so the partial
    // download is deleted, after its stream is closed.
    ~Transfer() {
        if (out)
            std::fclose(out);
        if (!temporary.empty()) {
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
        }
        if (easy)
            curl_easy_cleanup(easy);
    }

    // Returning fewer bytes than offered makes curl abort with a write error, and the two flags
    // let Finish tell the cause. An answer of exactly maxBytes passes: with a limit of 1000 and
    // 900 received, a chunk of 100 is kept and one of 101 is refused.
    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        size_t n = size * count;
        if (t.received + n > t.request->options.maxBytes) {
            t.tooLarge = true;
            return 0;
        }
        t.received += n;
        if (t.out) {
            if (std::fwrite(data, 1, n, t.out) != n) {
                t.writeFailed = true;
                return 0;
            }
        } else {
            t.body.append(data, n);
        }
        return n;
    }

    // A nonzero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which Finish
    // reports as Cancelled.
    static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto& t = *static_cast<Transfer*>(self);
        return (t.request->cancelled || *t.stop) ? 1 : 0;
    }
};

WebClient::WebClient() : _world(&World::Current()) {
    GlobalInit();
}

// The order matters: the flag is set before the wakeup so that the woken worker sees it, and the
// multi handle is freed only after the join because Run uses it until it returns.
WebClient::~WebClient() {
    _stop = true;
    if (void* multi = _multi.load())
        curl_multi_wakeup(static_cast<CURLM*>(multi));
    if (_worker.joinable())
        _worker.join();
    if (void* multi = _multi.exchange(nullptr))
        curl_multi_cleanup(static_cast<CURLM*>(multi));
}

void WebClient::Start(std::shared_ptr<WebRequestState> request) {
    {
        std::lock_guard lock(_mutex);
        _incoming.push_back(std::move(request));
    }
    // The thread starts with the first request, so a world that fetches nothing has none. _multi
    // is stored before the thread is created because Run loads it once at its start. _worker is
    // not guarded by the mutex, so calls to Start must not overlap.
    if (!_worker.joinable()) {
        CURLM* multi = curl_multi_init();
        _multi = multi;
        _worker = std::thread([this] { Run(); });
    } else if (void* multi = _multi.load()) {
        curl_multi_wakeup(static_cast<CURLM*>(multi));
    }
}

void WebClient::Begin(void* multiHandle, std::shared_ptr<WebRequestState> request,
                      std::vector<std::unique_ptr<Transfer>>& live) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->stop = &_stop;
    const WebOptions& o = t->request->options;
    if (o.target == WebOptions::Target::File) {
        // The error code is not examined: if the directory could not be made, the fopen below
        // fails and reports it.
        std::error_code ec;
        if (o.file.has_parent_path())
            std::filesystem::create_directories(o.file.parent_path(), ec);
        t->temporary = TemporaryBeside(o.file);
        t->out = std::fopen(t->temporary.c_str(), "wb");
        if (!t->out) {
            // No file was created, so the destructor has nothing to remove. The transfer never
            // joins live and has no curl handle, which leaves the result's status at 0.
            t->temporary.clear();
            t->writeFailed = true;
            Finish(*t, CURLE_WRITE_ERROR);
            return;
        }
    }
    CURL* e = t->easy = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, t->request->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // An https request never falls back to http on a redirect.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                     StartsWithHttps(t->request->url) ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(WebOptions::kMaxRedirects));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(o.connectTimeoutSeconds * 1000.0));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(o.totalTimeoutSeconds * 1000.0));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for timeouts, which is needed in a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Refuses early when the server announces its length; Write enforces the same limit when it
    // does not.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(o.maxBytes));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errors);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // curl calls the progress function only with this switched off, and cancelling depends on it.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::Progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    // Lets Run get from a finished curl handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "schoolday");
    curl_multi_add_handle(static_cast<CURLM*>(multiHandle), e);
    live.push_back(std::move(t));
}

// On the worker: turns the transfer's end into a result and posts it.
void WebClient::Finish(Transfer& t, int codeValue) {
    auto code = static_cast<CURLcode>(codeValue);
    WebResult r;
    const WebOptions& o = t.request->options;
    if (t.easy)
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    auto detail = [&] { return t.errors[0] ? std::string(t.errors) : std::string(curl_easy_strerror(code)); };
    // The flags come before the curl codes because a refusal in Write reaches here as a general
    // write error.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = WebError::TooLarge;
        r.errorText = fmt::format("Response is larger than {} bytes", o.maxBytes);
    } else if (t.writeFailed) {
        r.error = WebError::Network;
        r.errorText = fmt::format("Cannot write {}", o.file.string());
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.error = WebError::TimedOut;
        r.errorText = "Request timeout";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        r.error = WebError::Cancelled;
        r.errorText = "Request aborted";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        r.error = WebError::BadAddress;
        r.errorText = detail();
    } else if (code != CURLE_OK) {
        r.error = WebError::Network;
        r.errorText = detail();
    } else if (r.status >= 400) {
        r.error = WebError::HttpStatus;
        r.errorText = fmt::format("HTTP/1.1 {} error", r.status);
    }

    // Closing flushes buffered data, so it comes before the rename.
    if (t.out) {
        std::fclose(t.out);
        t.out = nullptr;
    }
    if (r.Ok()) {
        switch (o.target) {
        case WebOptions::Target::Memory:
            r.body = std::move(t.body);
            break;
        case WebOptions::Target::File: {
            std::error_code ec;
            std::filesystem::rename(t.temporary, o.file, ec);
            if (ec) {
                r.error = WebError::Network;
                r.errorText = fmt::format("Cannot write {}: {}", o.file.string(), ec.message());
            } else {
                // The file now lives under its final name; clearing this stops the destructor from
                // trying to remove the temporary one.
                t.temporary.clear();
                r.file = o.file;
            }
            break;
        }
        case WebOptions::Target::Picture: {
            int w = 0, h = 0, channels = 0;
            auto* bytes = reinterpret_cast<const stbi_uc*>(t.body.data());
            int size = int(t.body.size());
            // Reads only the size from the header, so an oversized picture is refused before
            // memory for its pixels is allocated.
            if (!stbi_info_from_memory(bytes, size, &w, &h, &channels)) {
                r.error = WebError::NotAPicture;
                r.errorText = "Not a picture";
            } else if (w > o.maxPictureSide || h > o.maxPictureSide) {
                r.error = WebError::TooLarge;
                r.errorText = fmt::format("Picture of {}x{} is larger than {}x{}", w, h, o.maxPictureSide,
                                          o.maxPictureSide);
            } else if (stbi_uc* pixels = stbi_load_from_memory(bytes, size, &w, &h, &channels, 4)) {
                // Four channels were requested whatever the source holds, so a 2048x2048 picture
                // takes 16,777,216 bytes.
                std::vector<uint8_t> rgba(pixels, pixels + size_t(w) * size_t(h) * 4);
                stbi_image_free(pixels);
                r.picture = std::make_shared<Texture>(w, h, std::move(rgba));
            } else {
                r.error = WebError::NotAPicture;
                r.errorText = "Not a picture";
            }
            break;
        }
        }
    }
    // The closure shares ownership of the request state, so it stays valid after the Transfer is
    // destroyed. The worker writes neither result nor done itself, which is why those fields need
    // no lock.
    _world->Post([request = t.request, result = std::move(r)]() mutable {
        request->result = std::move(result);
        request->done = true;
    });
}

void WebClient::Run() {
    auto* multi = static_cast<CURLM*>(_multi.load());
    std::vector<std::unique_ptr<Transfer>> live;
    while (!_stop) {
        std::vector<std::shared_ptr<WebRequestState>> incoming;
        {
            // Swapping keeps the lock short, so Start is not held up while Begin opens files.
            std::lock_guard lock(_mutex);
            incoming.swap(_incoming);
        }
        for (auto& request : incoming)
            Begin(multi, std::move(request), live);

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // The message is invalid once its handle is removed, so the code is copied first. The
            // handle must leave the multi handle before erase_if destroys the Transfer and cleans
            // it up.
            CURLcode code = msg->data.result;
            curl_multi_remove_handle(multi, msg->easy_handle);
            Finish(*t, code);
            std::erase_if(live, [t](const auto& p) { return p.get() == t; });
        }
        // Sleeps until socket activity, a wakeup or 100 ms. A wakeup sent before this call still
        // ends it at once, so a request queued meanwhile does not wait.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Detaches the unfinished handles before clear destroys them, while the multi handle still
    // exists.
    for (auto& t : live)
        curl_multi_remove_handle(multi, t->easy);
    live.clear();
}

} // namespace engine
