/*
 * Answers canned HTTP replies to a test's client over a real loopback socket. The constructor
 * binds the socket and starts an accept thread, which hands each connection to a thread of its
 * own; that thread reads the request head, looks up its path and sends one reply. Test and
 * connection threads share the routes and hit counts under one mutex, and an atomic flag ends the
 * waiting loops. Routes can be set while the server runs; a path without one answers 404.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testing_support {

// A small HTTP/1.1 server on 127.0.0.1 and a free port, for tests: each path
// answers with a fixed reply, optionally after a delay or as a long stream.
class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        double delaySeconds = 0.0;  // before anything is sent
        size_t streamBytes = 0;     // when set, this many bytes of 'x' instead of body
        bool announceLength = true; // Content-Length header

        static Reply Text(std::string body, int status = 200) {
            Reply r;
            r.status = status;
            r.body = std::move(body);
            return r;
        }
        static Reply Redirect(std::string location) {
            Reply r = Text("", 302);
            r.headers.emplace_back("Location", std::move(location));
            return r;
        }
        static Reply Slow(std::string body, double delaySeconds) {
            Reply r = Text(std::move(body));
            r.delaySeconds = delaySeconds;
            return r;
        }
        static Reply Stream(size_t bytes, bool announceLength) {
            Reply r;
            r.streamBytes = bytes;
            r.announceLength = announceLength;
            return r;
        }
    };

    LocalHttpServer() {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The zeroed address leaves the port at 0, so the kernel picks a free one; getsockname
        // below reads back which.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(_listen, 16);
        socklen_t len = sizeof a;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &len);
        _port = ntohs(a.sin_port);
        // Started last, because the thread uses _listen at once.
        _acceptor = std::thread([this] { Accept(); });
    }

    ~LocalHttpServer() {
        _stop = true;
        // The acceptor must be joined first: it alone appends to _connections, so the list is
        // stable only after it ends.
        _acceptor.join();
        for (auto& t : _connections)
            t.join();
        ::close(_listen);
    }

    void Route(const std::string& path, Reply reply) {
        std::lock_guard lock(_mutex);
        _routes[path] = std::move(reply);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    int Port() const { return _port; }
    // Asking for a path that was never requested adds it with a count of 0.
    int Hits(const std::string& path) {
        std::lock_guard lock(_mutex);
        return _hits[path];
    }

private:
    void Accept() {
        while (!_stop) {
            pollfd p{_listen, POLLIN, 0};
            // The 20 ms limit lets the loop notice _stop even when no client connects.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            int c = ::accept(_listen, nullptr, nullptr);
            if (c >= 0)
                _connections.emplace_back([this, c] { Serve(c); });
        }
    }

    void Serve(int c) {
        std::string request;
        char buf[4096];
        // Reads until the blank line that ends the request head; a request body is not waited for.
        while (request.find("\r\n\r\n") == std::string::npos && !_stop) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            request.append(buf, size_t(n));
        }
        size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
        // The text between the first two spaces: "GET /a?b=1 HTTP/1.1" gives "/a?b=1", so a query
        // string is part of the route's key.
        std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        Reply r;
        {
            // The hit is counted before any delay, and the reply is copied so that the lock is not
            // held while waiting or sending.
            std::lock_guard lock(_mutex);
            ++_hits[path];
            auto it = _routes.find(path);
            if (it != _routes.end())
                r = it->second;
            else
                r.status = 404, r.body = "not found";
        }
        // Slept in 5 ms steps, so that stopping the server does not wait out a long delay.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(r.delaySeconds);
        while (!_stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        size_t length = r.streamBytes ? r.streamBytes : r.body.size();
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n";
        // Without a length, the client learns where the body ends from the connection closing.
        if (r.announceLength)
            head += "Content-Length: " + std::to_string(length) + "\r\n";
        for (auto& [k, v] : r.headers)
            head += k + ": " + v + "\r\n";
        head += "\r\n";
        bool ok = Send(c, head);
        if (r.streamBytes) {
            std::string chunk(64 * 1024, 'x');
            // The last chunk is cut to fit: 100000 bytes go out as 65536 and then 34464.
            for (size_t sent = 0; ok && !_stop && sent < r.streamBytes; sent += chunk.size())
                ok = Send(c, chunk.substr(0, std::min(chunk.size(), r.streamBytes - sent)));
        } else if (ok) {
            Send(c, r.body);
        }
        ::close(c);
    }

    // send may take only part of the data, so it repeats from where it stopped. MSG_NOSIGNAL turns
    // a client that hung up into a false result instead of a SIGPIPE that would end the test
    // process.
    static bool Send(int c, const std::string& data) {
        size_t at = 0;
        while (at < data.size()) {
            ssize_t n = ::send(c, data.data() + at, data.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += size_t(n);
        }
        return true;
    }

    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::map<std::string, Reply> _routes;
    std::map<std::string, int> _hits;
    std::thread _acceptor;
    std::vector<std::thread> _connections;
};

} // namespace testing_support
