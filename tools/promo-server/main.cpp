// promo-server: serves the promotion list and its pictures on 127.0.0.1 for demos and tests.
//   promo-server [--port N] [--folder DIR]
// --port 0 (the default) takes a free port; the address is printed on the first line.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/promo-server/promo_site.h"

namespace {

httplib::Server* g_server = nullptr;
extern "C" void OnStop(int) {
    if (g_server) g_server->stop();
}

int Usage(const char* problem) {
    std::fprintf(stderr, "promo-server: %s\nusage: promo-server [--port N] [--folder DIR]\n", problem);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::filesystem::path folder = BUSLINE_PROMO_FOLDER;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help") {
            std::puts("usage: promo-server [--port N] [--folder DIR]");
            return 0;
        }
        if (i + 1 >= argc) return Usage("a flag needs a value");
        const std::string value = argv[++i];
        if (flag == "--port") {
            char* end = nullptr;
            const long parsed = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || parsed < 0 || parsed > 65535) return Usage("--port needs 0..65535");
            port = static_cast<int>(parsed);
        } else if (flag == "--folder") {
            folder = value;
        } else {
            return Usage("unknown flag");
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return Usage("--folder is not a folder");

    httplib::Server server;
    server.set_tcp_nodelay(true);  // headers and body leave at once, not 40 ms apart on a kept connection
    const std::string host = "127.0.0.1";  // loopback only: this is no server for a network
    if (port == 0) {
        port = server.bind_to_any_port(host);
    } else if (!server.bind_to_port(host, port)) {
        port = -1;
    }
    if (port < 0) {
        std::fprintf(stderr, "promo-server: cannot listen on %s\n", host.c_str());
        return 1;
    }
    const std::string base = "http://" + host + ":" + std::to_string(port);
    tools::MountPromoSite(server, folder, base);
    g_server = &server;
    std::signal(SIGINT, OnStop);
    std::signal(SIGTERM, OnStop);
    std::printf("promo-server: serving %s on %s\n", folder.c_str(), base.c_str());
    std::printf("promo-server: run the game with --set crosspromo.host=%s\n", base.c_str());
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
