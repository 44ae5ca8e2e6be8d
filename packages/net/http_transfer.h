#pragma once
// One worker's libcurl handles and the run of one GET with them. Internal to packages/net.
#include <string>

#include "packages/net/request_state.h"

namespace net::detail {

class Transfer {
public:
    Transfer();
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Runs the GET of `state` to its end, filling state.result and `body` (the raw bytes).
    // Returns early, failed, once state.abandoned is set. Worker thread only.
    void Run(RequestState& state, std::string& body);
    // Wakes a running Run so that it sees `abandoned` at once. Any thread.
    void Wake();

private:
    void* easy_ = nullptr;   // CURL*, reused (reset) for every request of this worker
    void* multi_ = nullptr;  // CURLM*, holding only easy_, so that Wake can interrupt a wait
};

}  // namespace net::detail
