#pragma once
// The limits of one HTTP GET. The defaults are those of the game's requests; tests shorten the
// time-outs so that a server that never answers fails quickly.
#include <cstddef>

namespace net {

// Largest promotion list, bytes; a longer body fails the request while it arrives.
inline constexpr std::size_t kMaxTextBytes = std::size_t{256} * 1024;
// Largest promotion picture, bytes (before decoding).
inline constexpr std::size_t kMaxPictureBytes = std::size_t{2} * 1024 * 1024;

struct RequestOptions {
    long connectTimeoutMs = 10'000;       // to have the connection open
    long totalTimeoutMs = 30'000;         // for the whole transfer, redirects included
    long lowSpeedBytesPerSecond = 128;    // slower than this ...
    long lowSpeedSeconds = 15;            // ... for this long fails the transfer
    long maxRedirects = 5;                // followed redirects, http(s) only
    std::size_t maxBodyBytes = kMaxTextBytes;  // the body's cap, enforced while it arrives
};

// The options of a text document (the promotion list).
inline RequestOptions TextRequestOptions() { return RequestOptions{}; }
// The options of a picture: the same time-outs, a 2 MiB body.
inline RequestOptions PictureRequestOptions() {
    RequestOptions options;
    options.maxBodyBytes = kMaxPictureBytes;
    return options;
}

}  // namespace net
