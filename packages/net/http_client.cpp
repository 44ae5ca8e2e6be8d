/*
 * Runs queued downloads on a fixed set of threads. Queue puts a shared request state in the queue,
 * a worker takes it, fills in the result and the body or picture, and Finish publishes it through
 * the done flag that the caller's handle reads. One mutex guards the queue, the counters and each
 * worker's current request, while the transfer and decoding run outside it.
 */
#include "packages/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <utility>

#include "packages/net/http_transfer.h"
#include "packages/net/picture_decode.h"
#include "packages/net/request_state.h"

namespace net {

void InitHttpOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct HttpClient::Worker {
    detail::Transfer transfer;
    std::shared_ptr<detail::RequestState> current;  // guarded by the client's mutex
    std::thread thread;
};

HttpClient::HttpClient(int workerCount) {
    InitHttpOnce();
    // A count of 0 still gives one worker, and 20 gives eight.
    const int count = std::clamp(workerCount, 1, 8);
    for (int i = 0; i < count; ++i) workers_.push_back(std::make_unique<Worker>());
    for (auto& worker : workers_) worker->thread = std::thread([this, w = worker.get()] { RunWorker(*w); });
}

HttpClient::~HttpClient() {
    std::deque<std::shared_ptr<detail::RequestState>> unstarted;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Taken out under the lock, so each request is either still here, for this thread to
        // finish, or already some worker's current one.
        unstarted.swap(queue_);
        for (auto& worker : workers_) {
            if (!worker->current) continue;
            // Set before the wake, so the flag is already up when the transfer wakes.
            worker->current->abandoned.store(true, std::memory_order_release);
            worker->transfer.Wake();
        }
    }
    queued_.notify_all();
    for (auto& state : unstarted) {
        state->result = {false, 0, "the client shut down"};
        state->done.store(true, std::memory_order_release);
    }
    // Joined without holding the mutex: a worker needs it to leave its wait and to finish its
    // request, so joining under the lock would deadlock.
    for (auto& worker : workers_)
        if (worker->thread.joinable()) worker->thread.join();
}

HttpRequest HttpClient::GetText(std::string url, RequestOptions options) {
    return Queue(std::move(url), detail::BodyKind::Text, options);
}

HttpRequest HttpClient::GetPicture(std::string url, RequestOptions options) {
    return Queue(std::move(url), detail::BodyKind::Picture, options);
}

HttpRequest HttpClient::Queue(std::string url, detail::BodyKind kind, RequestOptions options) {
    auto state = std::make_shared<detail::RequestState>();
    state->url = std::move(url);
    state->kind = kind;
    state->options = options;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            state->result = {false, 0, "the client shut down"};
            // Finished on the spot, because no worker will take it; otherwise the handle would
            // stay pending for good.
            state->done.store(true, std::memory_order_release);
            return HttpRequest(std::move(state));
        }
        queue_.push_back(state);
    }
    queued_.notify_one();
    return HttpRequest(std::move(state));
}

std::size_t HttpClient::ActiveCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void HttpClient::WaitForCompletion(std::chrono::milliseconds longest) {
    std::unique_lock lock(mutex_);
    // The flag remembers a request that finished between two calls, when nobody was waiting for
    // the notification. Several finishes before a call count as one.
    finished_.wait_for(lock, longest, [this] { return finishedSinceWait_; });
    finishedSinceWait_ = false;
}

void HttpClient::RunWorker(Worker& worker) {
    std::string body;
    while (true) {
        std::shared_ptr<detail::RequestState> state;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            state = std::move(queue_.front());
            queue_.pop_front();
            // Set in the same locked step as the pop, so the destructor cannot miss a request
            // between the queue and its worker.
            worker.current = state;
            ++running_;
        }
        // The handle was dropped while the request was still queued, so no connection is made for
        // it.
        if (state->abandoned.load(std::memory_order_acquire)) {
            state->result = {false, 0, "abandoned"};
        } else {
            worker.transfer.Run(*state, body);
            if (state->result.success && state->kind == detail::BodyKind::Text) {
                state->body = std::move(body);
            } else if (state->result.success) {
                std::string error;
                std::optional<engine::ImageData> picture = DecodePicture(body, error);
                if (picture) {
                    state->picture = std::move(*picture);
                } else {
                    // The download worked but the decoding did not; the caller sees one failed
                    // result.
                    state->result.success = false;
                    state->result.error = "not a usable picture: " + error;
                }
            }
            body.clear();
            body.shrink_to_fit();  // a 2 MiB picture is not kept around on an idle worker
        }
        // Called before the lock below, since Finish locks the same mutex itself. For a moment a
        // request can be done and still be counted by ActiveCount.
        Finish(*state);
        std::lock_guard lock(mutex_);
        worker.current.reset();
        --running_;
    }
}

void HttpClient::Finish(detail::RequestState& state) {
    // The release store comes after the last write to the result, body and picture, so a thread
    // that reads done with acquire sees them complete.
    state.done.store(true, std::memory_order_release);
    {
        std::lock_guard lock(mutex_);
        finishedSinceWait_ = true;
    }
    finished_.notify_all();
}

}  // namespace net
