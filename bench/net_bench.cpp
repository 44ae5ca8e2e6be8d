// What the cross-promotion costs: decoding its pictures on a worker, reading a list as large as
// the cap allows, and a whole GET over loopback (queue, transfer, hand-over to the polling game).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "packages/net/http_client.h"
#include "packages/net/picture_decode.h"
#include "packages/net/xml_document.h"

namespace {

// Binary mode keeps the picture's bytes unchanged. A file that cannot be opened gives an empty
// string, with no error raised here.
std::string ReadFile(const std::string& name) {
    std::ifstream in(std::string(BUSLINE_PROMO_FOLDER) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file is read once, before the loop, so disk time stays out of the measurement and each
// iteration decodes the same bytes.
void DecodeShipped(benchmark::State& state, const char* name) {
    const std::string bytes = ReadFile(name);
    std::string error;
    for (auto _ : state) {
        auto image = net::DecodePicture(bytes, error);
        if (!image) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image);
    }
    // The rate is in bytes of the encoded file, not of the decoded pixels, so PNG and JPEG rates
    // are not directly comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
void BM_DecodePng1280x720(benchmark::State& state) { DecodeShipped(state, "images/inter-citycoach.png"); }
void BM_DecodeJpeg1280x720(benchmark::State& state) { DecodeShipped(state, "images/inter-snowplow.jpg"); }
BENCHMARK(BM_DecodePng1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg1280x720)->Unit(benchmark::kMillisecond);

// A list just under the 256 KiB cap: about 1400 entries in one section.
void BM_ReadListAtTheCap(benchmark::State& state) {
    std::string list = "<cpads><bannericonads>";
    const std::string entry = "<ad><identifier>org.example.app</identifier><imagelink>http://127.0.0.1:8090/cp/images/"
                              "icon-citycoach.png</imagelink><storelink>http://127.0.0.1:8090/store/org.example.app"
                              "</storelink></ad>";
    while (list.size() + entry.size() + 40 < net::XmlDocument::kMaxBytes) list += entry;
    // These 24 characters fit in the 40 that the loop kept free, so the finished list stays below
    // kMaxBytes.
    list += "</bannericonads></cpads>";
    std::string error;
    for (auto _ : state) {
        // A new document for each iteration, so its construction and destruction are timed along
        // with the parsing.
        net::XmlDocument document;
        if (!document.Load(list, error)) state.SkipWithError(error.c_str());
        // Walks the entries as a reader of the list would, so the look-up of each identifier is
        // part of the cost.
        size_t kept = 0;
        for (const net::XmlNode& ad : document.DocumentElement().FirstChild("bannericonads").Children())
            kept += ad.FirstChild("identifier").InnerText().empty() ? 0 : 1;
        benchmark::DoNotOptimize(kept);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(list.size()));
}
BENCHMARK(BM_ReadListAtTheCap)->Unit(benchmark::kMillisecond);

// One GET of a small list from a server on 127.0.0.1, waited for as a test waits between frames.
void BM_LoopbackGet(benchmark::State& state) {
    httplib::Server server;
    // Without this, small writes could be held back to be merged, and the benchmark would time
    // that delay.
    server.set_tcp_nodelay(true);
    server.Get("/list.xml", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<cpads><bannericonads/></cpads>", "application/xml");
    });
    // The system picks a free port, so a run cannot clash with one already in use; the URL below
    // is built from it.
    const int port = server.bind_to_any_port("127.0.0.1");
    // Listening blocks until the server is stopped, so it needs its own thread. The loop after it
    // holds back the first GET until the server is running.
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    net::HttpClient client;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/list.xml";
    for (auto _ : state) {
        // The next GET starts only when this one is done, so an iteration times one request and
        // never several overlapping ones.
        net::HttpRequest request = client.GetText(url);
        while (!request.IsDone()) client.WaitForCompletion(std::chrono::milliseconds(5));
        if (!request.Result().success) state.SkipWithError(request.Result().error.c_str());
    }
    // Stopping must come before the join: it ends the listening call, without which the join would
    // wait for ever.
    server.stop();
    serving.join();
}
BENCHMARK(BM_LoopbackGet)->Unit(benchmark::kMicrosecond);

}  // namespace
