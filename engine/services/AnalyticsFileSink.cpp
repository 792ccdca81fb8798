#include "engine/services/AnalyticsFileSink.h"

#include "engine/core/Log.h"
#include "engine/services/AnalyticsEvent.h"

#include <nlohmann/json.hpp>

namespace engine {

AnalyticsFileSink::AnalyticsFileSink(const std::filesystem::path& folder) : _path(folder / FileName) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    _out.open(_path, std::ios::binary | std::ios::app);
    if (!_out) {
        _failed = true;
        Log::Error("AnalyticsFileSink: cannot write {}; events are not saved", _path.string());
    }
}

void AnalyticsFileSink::Write(const AnalyticsEvent& event) {
    if (_failed)
        return;
    // Text that is not UTF-8 is replaced rather than refused; a line is never lost to it.
    std::string line = event.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    _out << line << '\n';
    _out.flush();
    if (!_out) {
        _failed = true;
        Log::Error("AnalyticsFileSink: writing {} failed; further events are not saved", _path.string());
    }
}

} // namespace engine
