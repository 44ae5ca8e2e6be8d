/*
 * Runs one GET at a time on a libcurl easy handle driven through a multi handle, so that the wait
 * between steps can be cut short. Run resets and configures the easy handle, then alternates
 * perform, message check and poll until the transfer ends or is abandoned, and turns the outcome
 * into state.result. Body bytes arrive through OnBody during perform, on the same thread. Other
 * threads reach the transfer through the abandoned flag, which both callbacks and the loop look
 * at. Run leaves state.done alone.
 */
#include "packages/net/http_transfer.h"

#include <curl/curl.h>

#include <atomic>
#include <cstring>

namespace net::detail {
namespace {

constexpr int kPollMs = 200;  // the longest the worker sleeps between looks at `abandoned`

// The user pointer of both callbacks. It lives in Run's frame, so the easy handle must leave the
// multi handle before Run returns.
struct Receiving {
    RequestState* state;
    std::string* body;
    bool overCap = false;
};

// The size cap is enforced here: the file-size option alone does not stop a chunked body.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& receiving = *static_cast<Receiving*>(user);
    const size_t bytes = size * count;
    if (receiving.state->abandoned.load(std::memory_order_acquire)) return 0;
    // Compared with the room left, so no sum can overflow; the body never exceeds the cap, so the
    // subtraction cannot wrap. With a cap of 262144 and 262000 bytes held, 144 more fit and a
    // chunk of 145 is refused whole.
    if (bytes > receiving.state->options.maxBodyBytes - receiving.body->size()) {
        receiving.overCap = true;
        return 0;  // CURLE_WRITE_ERROR
    }
    receiving.body->append(data, bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& receiving = *static_cast<const Receiving*>(user);
    return receiving.state->abandoned.load(std::memory_order_acquire) ? 1 : 0;  // non-zero aborts
}

CURL* Easy(void* handle) { return static_cast<CURL*>(handle); }
CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

// Every request gets the same safe set-up; only the limits come from the request.
bool Configure(CURL* easy, const RequestState& state, Receiving& receiving, char* errorBuffer) {
    const RequestOptions& o = state.options;
    bool ok = true;
    // Remembers any failure while the remaining options are still set; a later success cannot turn
    // ok back to true.
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(easy, CURLOPT_URL, state.url.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs));
    set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs));
    set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond));
    set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, o.lowSpeedSeconds));
    set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes)));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_USERAGENT, "Busline/0.1"));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &receiving));
    set(curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L));
    set(curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress));
    set(curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &receiving));
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer));
    return ok;
}

std::string ErrorText(CURLcode code, const char* errorBuffer, const Receiving& receiving, const RequestState& state) {
    // Tested first because a refusal in OnBody reaches libcurl as a mere write error. The second
    // code covers a length announced in advance, where OnBody may never run.
    if (receiving.overCap || code == CURLE_FILESIZE_EXCEEDED)
        return "the body is over its cap of " + std::to_string(state.options.maxBodyBytes) + " bytes";
    if (state.abandoned.load(std::memory_order_acquire)) return "abandoned";
    // libcurl's own line is the more precise one when it wrote it.
    return errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
}

}  // namespace

Transfer::Transfer() : easy_(curl_easy_init()), multi_(curl_multi_init()) {}

Transfer::~Transfer() {
    curl_multi_cleanup(Multi(multi_));
    curl_easy_cleanup(Easy(easy_));
}

// Ends the current poll, or the next one if none is waiting. It stops nothing by itself: abandoned
// must be set before the call, or the loop simply polls again.
void Transfer::Wake() {
    if (multi_) curl_multi_wakeup(Multi(multi_));
}

void Transfer::Run(RequestState& state, std::string& body) {
    HttpResult& result = state.result;
    result = {};
    body.clear();
    if (!easy_ || !multi_) {
        result.error = "libcurl could not make a handle";
        return;
    }
    CURL* easy = Easy(easy_);
    CURLM* multi = Multi(multi_);
    // Clears the options of the previous run, including pointers into its finished frame, but
    // keeps open connections for reuse.
    curl_easy_reset(easy);
    char errorBuffer[CURL_ERROR_SIZE];
    // ErrorText takes a non-empty buffer for libcurl's own message, so it must start empty.
    errorBuffer[0] = '\0';
    Receiving receiving{&state, &body};
    if (!Configure(easy, state, receiving, errorBuffer)) {
        result.error = "libcurl refused an option (is it older than 7.85?)";
        return;
    }
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        result.error = "libcurl could not start the transfer";
        return;
    }
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (!finished) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            // No transfer result exists here, so a general failure code leads into the error path
            // below.
            code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                // Copied out now, since the message does not outlive the removal of the handle.
                code = message->data.result;
                finished = true;
            }
        }
        // Comes before the abandoned check, so a transfer that completed in this same step keeps
        // its real result.
        if (finished) break;
        if (state.abandoned.load(std::memory_order_acquire)) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns early on socket activity, a libcurl timer or Wake; otherwise abandoned is looked
        // at again after kPollMs.
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    // Set on failures too: a 200 whose body broke the cap reports status 200 with success false.
    result.status = status;
    if (code != CURLE_OK) {
        result.error = ErrorText(code, errorBuffer, receiving, state);
        // Part of the body may have arrived already; a failed request hands none of it on.
        body.clear();
        return;
    }
    // libcurl counts a 404 or a 500 as a finished transfer.
    if (status < 200 || status > 299) {
        result.error = "HTTP status " + std::to_string(status);
        body.clear();
        return;
    }
    result.success = true;
}

}  // namespace net::detail
