#pragma once
// How a finished HTTP GET went.
#include <string>

namespace net {

struct HttpResult {
    bool success = false;  // transferred, a 2xx status, within the caps (and a picture decoded)
    long status = 0;       // the HTTP status of the last response; 0 when none arrived
    std::string error;     // why it failed, one line; empty on success
};

}  // namespace net
