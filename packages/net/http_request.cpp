/*
 * The caller's end of a download: a move-only handle sharing its state with the worker. Accessors
 * check the done flag before touching the result, body or picture, which the worker may still be
 * writing until then. Dropping or overwriting the handle early marks the request abandoned.
 */
#include "packages/net/http_request.h"

#include <utility>

#include "engine/render/texture.h"
#include "packages/net/request_state.h"

namespace net {
namespace {

// Static, so the reference returned by Result stays valid after the call.
const HttpResult& PendingResult() {
    static const HttpResult pending{false, 0, "not finished yet"};
    return pending;
}

const HttpResult& NoRequestResult() {
    static const HttpResult none{false, 0, "no request"};
    return none;
}

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

HttpRequest::HttpRequest() = default;
HttpRequest::HttpRequest(std::shared_ptr<detail::RequestState> state) : state_(std::move(state)) {}
HttpRequest::~HttpRequest() { Abandon(); }

HttpRequest::HttpRequest(HttpRequest&& other) noexcept
    : state_(std::move(other.state_)), texture_(std::move(other.texture_)) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
        // The request held until now is given up first; otherwise it would run on with no handle
        // left to read it.
        Abandon();
        state_ = std::move(other.state_);
        texture_ = std::move(other.texture_);
    }
    return *this;
}

void HttpRequest::Abandon() {
    if (state_ && !state_->done.load(std::memory_order_acquire))
        state_->abandoned.store(true, std::memory_order_release);
    state_.reset();
}

// An empty handle counts as done, so a polling loop ends; Result then reports "no request".
bool HttpRequest::IsDone() const { return !state_ || state_->done.load(std::memory_order_acquire); }

const HttpResult& HttpRequest::Result() const {
    if (!state_) return NoRequestResult();
    if (!IsDone()) return PendingResult();
    return state_->result;
}

const std::string& HttpRequest::Body() const {
    if (!state_ || !IsDone() || !state_->result.success || state_->kind != detail::BodyKind::Text)
        return EmptyText();
    return state_->body;
}

std::shared_ptr<engine::Texture> HttpRequest::TakeTexture() {
    if (texture_) return texture_;
    if (!state_ || !IsDone() || !state_->result.success || state_->kind != detail::BodyKind::Picture ||
        !state_->picture.Valid())
        return nullptr;
    // The pixels are moved out, so the texture is made once and later calls return the cached one.
    texture_ = engine::Texture::Create(std::move(state_->picture));
    state_->picture = {};
    return texture_;
}

}  // namespace net
