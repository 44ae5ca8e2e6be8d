#pragma once
// Real HTTP servers on 127.0.0.1 for the network tests, on ports the system picks.
//   TestHttpServer: cpp-httplib on its own thread, serving fixed answers set before Start.
//   SilentServer: a socket that takes connections into its backlog and never answers.
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace test {

class TestHttpServer {
public:
    TestHttpServer() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("cannot listen on 127.0.0.1");
        server_.set_tcp_nodelay(true);
        server_.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests_; });
    }
    ~TestHttpServer() { Stop(); }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Routes are added before Start; the server reads them from its own thread afterwards.
    httplib::Server& Routes() { return server_; }
    // Answers GET `path` with `body`.
    void Serve(const std::string& path, std::string body, std::string type = "text/plain", int status = 200) {
        server_.Get(path, [body = std::move(body), type = std::move(type), status](const httplib::Request&,
                                                                                    httplib::Response& response) {
            response.status = status;
            response.set_content(body, type.c_str());
        });
    }
    // Answers GET `path` with a body sent in chunks, without a length up front.
    void ServeChunked(const std::string& path, std::size_t bytes, std::size_t chunk = 16 * 1024) {
        server_.Get(path, [bytes, chunk](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [bytes, chunk](size_t offset, httplib::DataSink& sink) {
                if (offset >= bytes) {
                    sink.done();
                    return true;
                }
                const std::string piece(std::min(chunk, bytes - offset), 'x');
                return sink.write(piece.data(), piece.size());
            });
        });
    }
    // Starts answering; returns once the server's loop runs, so that Stop cannot miss it.
    void Start() {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    void Stop() {
        {
            std::lock_guard lock(gateMutex_);
            allowed_ = 1 << 30;  // nothing waits any more
        }
        gate_.notify_all();
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    // Answers GET `path` with `body`, one answer for each call of AllowOne (each waits at most
    // 20 s for its turn), so a test can watch what happens while an answer is on its way.
    void ServeGated(const std::string& path, std::string body, std::string type) {
        server_.Get(path, [this, body = std::move(body), type = std::move(type)](const httplib::Request&,
                                                                                httplib::Response& response) {
            std::unique_lock lock(gateMutex_);
            gate_.wait_for(lock, std::chrono::seconds(20), [this] { return allowed_ > answered_; });
            ++answered_;
            response.set_content(body, type.c_str());
        });
    }
    void AllowOne() {
        {
            std::lock_guard lock(gateMutex_);
            ++allowed_;
        }
        gate_.notify_all();
    }
    // Requests answered so far.
    int Requests() const { return requests_; }
    int Port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Base() + path; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::mutex gateMutex_;
    std::condition_variable gate_;
    int allowed_ = 0;
    int answered_ = 0;
};

class SilentServer {
public:
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket_, 16) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(socket_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Base() + path; }

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace test
