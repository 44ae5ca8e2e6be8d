#pragma once
// HTTP GET of text documents and pictures on a few worker threads, each with its own libcurl
// handle. Every request is limited (see RequestOptions): http and https only, at most 5
// redirects, connect and total time-outs, a low-speed limit and a size cap enforced while the
// body arrives; only a 2xx answer is a success. Pictures are decoded on the worker (PNG or JPEG,
// see picture_decode.h). The game polls the returned handles once per frame.
// Made once per run and handed to the game as a World service; destroying it stops every
// transfer at once (a server that never answers does not hold it up) and joins the workers.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "packages/net/http_request.h"
#include "packages/net/request_options.h"

namespace net {

namespace detail {
struct RequestState;
enum class BodyKind;
class Transfer;
}  // namespace detail

// libcurl's process-wide set-up. main calls it first, before any thread starts; the client
// calls it too (a no-op after the first time), so that tests need nothing of their own.
void InitHttpOnce();

class HttpClient {
public:
    explicit HttpClient(int workerCount = 2);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a GET of a text document. Never blocks; O(1).
    HttpRequest GetText(std::string url, RequestOptions options = TextRequestOptions());
    // Queues a GET of a PNG or JPEG picture, decoded on the worker. Never blocks; O(1).
    HttpRequest GetPicture(std::string url, RequestOptions options = PictureRequestOptions());

    // Requests queued or running.
    std::size_t ActiveCount() const;
    // For tests and tools between frames: blocks until some request finishes or `longest` has
    // passed, whichever is first. Returns at once when a request finished since the last call.
    void WaitForCompletion(std::chrono::milliseconds longest);

private:
    struct Worker;
    HttpRequest Queue(std::string url, detail::BodyKind kind, RequestOptions options);
    void RunWorker(Worker& worker);
    void Finish(detail::RequestState& state);

    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<detail::RequestState>> queue_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::size_t running_ = 0;
    bool finishedSinceWait_ = false;
    bool stopping_ = false;
};

}  // namespace net
