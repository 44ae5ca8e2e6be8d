#pragma once
// The game's handle of one HTTP GET running on a worker of HttpClient. The game tests IsDone once
// per frame (a timed sequence's WaitUntil) and reads the result afterwards; nothing here blocks.
// Dropping the handle before it is done abandons the transfer: the worker stops it by itself and
// nobody waits for that.
#include <memory>
#include <string>

#include "packages/net/http_result.h"

namespace engine {
class Texture;
}

namespace net {

namespace detail {
struct RequestState;
}

class HttpRequest {
public:
    // An empty handle: done at once, failed with "no request".
    HttpRequest();
    explicit HttpRequest(std::shared_ptr<detail::RequestState> state);
    ~HttpRequest();
    HttpRequest(HttpRequest&&) noexcept;
    HttpRequest& operator=(HttpRequest&&) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // True once the transfer has finished, failed or been refused. One atomic load.
    bool IsDone() const;
    // How it went; a pending result (not success, no status) until IsDone.
    const HttpResult& Result() const;
    // The text of a successful text request; empty otherwise.
    const std::string& Body() const;
    // The picture of a successful picture request as a texture, made on the first call (main
    // thread only: textures are not made on workers); nullptr otherwise. O(pixels) once.
    std::shared_ptr<engine::Texture> TakeTexture();

private:
    void Abandon();

    std::shared_ptr<detail::RequestState> state_;
    std::shared_ptr<engine::Texture> texture_;
};

}  // namespace net
