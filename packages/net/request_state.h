#pragma once
// What the game's request handle and the worker that runs it share. Internal to packages/net.
#include <atomic>
#include <string>

#include "engine/render/image_data.h"
#include "packages/net/http_result.h"
#include "packages/net/request_options.h"

namespace net::detail {

enum class BodyKind { Text, Picture };

struct RequestState {
    std::string url;
    BodyKind kind = BodyKind::Text;
    RequestOptions options;
    // Set by the game when it lets go of the request, or by the client at shutdown: the worker
    // stops the transfer at its next check.
    std::atomic<bool> abandoned{false};
    // Raised by the worker (release) once everything below is written; read with acquire.
    std::atomic<bool> done{false};
    // Written only by the worker before `done`, read only by the game after it.
    HttpResult result;
    std::string body;            // text requests
    engine::ImageData picture;   // picture requests, decoded
};

}  // namespace net::detail
