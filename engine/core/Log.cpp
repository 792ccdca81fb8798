/*
 * Sends each line to the console and then to the listeners under one mutex, so lines from
 * different threads stay whole and in one order. A listener must not call back into Log, as that
 * mutex is not recursive. LogCapture listens this way, storing lines under a second mutex its
 * readers share.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    std::atomic<bool> console{true};
};

LogState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    LogLine line{level, std::string(text)};
    std::lock_guard lock(s.mutex);
    if (s.console) {
        std::FILE* out = level == LogLevel::Error ? stderr : stdout;
        // A string_view need not end in a zero, so its length is passed as the precision.
        std::fprintf(out, "%s%.*s\n", level == LogLevel::Error ? "[error] " : "", int(text.size()),
                     text.data());
        std::fflush(out);
    }
    for (auto& [id, listener] : s.listeners)
        listener(line);
}

void Log::SetConsoleEnabled(bool enabled) {
    State().console = enabled;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
}

LogCapture::LogCapture() {
    _id = Log::AddListener([this](const LogLine& line) {
        std::lock_guard lock(_mutex);
        _lines.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // Waits for a Write in progress, so no call reaches the capture once its members are gone.
    Log::RemoveListener(_id);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::ContainsError(std::string_view text) const {
    std::lock_guard lock(_mutex);
    for (const LogLine& l : _lines)
        if (l.level == LogLevel::Error && l.text.find(text) != std::string::npos)
            return true;
    return false;
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (const LogLine& l : _lines)
        if (l.text.find(text) != std::string::npos)
            ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

} // namespace engine
