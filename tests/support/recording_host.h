// A host whose log the tests read back, and a scope that stores it for a
// test.  Header only: StoreHost comes from whichever plug-in core the test
// links.
#pragma once

#include <string>
#include <vector>

#include "common/plugin_frame.h"

namespace fixtures {

// The lines logged through either recording host, in order.
inline std::vector<std::string> g_log;

inline void RecordMessage(const char*, const char* message) { g_log.emplace_back(message); }
inline void RecordIdAndMessage(const char* id, const char* message) {
    g_log.push_back(std::string(id) + "|" + message);
}

// Keeps each message as it is.
inline constexpr VelmoHost kRecordingHost = {nullptr, nullptr, nullptr, RecordMessage};
// Keeps each line as "<plug-in id>|<message>", for tests that check which
// plug-in spoke.
inline constexpr VelmoHost kRecordingHostWithIds = {nullptr, nullptr, nullptr, RecordIdAndMessage};

// Stores `host` with an empty log for as long as it lives, then the null
// host; a test fixture holds one so that every test runs as the painting
// program would run it.
class RecordingHostScope {
public:
    explicit RecordingHostScope(const VelmoHost& host = kRecordingHost) {
        g_log.clear();
        velmo::StoreHost(&host);
    }
    ~RecordingHostScope() { velmo::StoreHost(nullptr); }
    RecordingHostScope(const RecordingHostScope&) = delete;
    RecordingHostScope& operator=(const RecordingHostScope&) = delete;
};

}  // namespace fixtures
