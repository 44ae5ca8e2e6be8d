// The HTTP client against real servers on 127.0.0.1: what counts as success, the caps, the
// protocols, and a server that never answers, with the frames of a world running meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "packages/net/http_client.h"
#include "support/frame_stepping.h"
#include "support/http_test_server.h"
#include "support/pictures.h"

namespace {

// Counts the frames it sees, to show that the game goes on while requests run.
class FrameCounter : public engine::Component {
public:
    // Grows by one in every update of the world; tests compare it to see that waiting did not
    // block the frames.
    int frames = 0;

protected:
    void OnUpdate() override { ++frames; }
};

class HttpClientTest : public ::testing::Test {
protected:
    // The world owns the component, so `counter` is valid as long as `world` is. It is assigned in
    // the body, after all members have been constructed.
    HttpClientTest() { counter = &world.CreateObject("Counter").AddComponent<FrameCounter>(); }

    // Steps frames until `request` is done; fails the test when the budget runs out.
    void Finish(net::HttpRequest& request) {
        // Steps the world and the client together until the request is done. A failed ASSERT
        // leaves only this helper, not the test that called it, so the checks after Finish still
        // run.
        ASSERT_TRUE(test::StepFramesUntil(world, client, [&request] { return request.IsDone(); }))
            << "the request did not finish";
    }

    // Members are destroyed in reverse order: the world first, then the client, and the server
    // last, so requests still running at the end of a test are stopped while their server exists.
    test::TestHttpServer server;
    net::HttpClient client;
    engine::World world;
    FrameCounter* counter = nullptr;
};

TEST_F(HttpClientTest, TextDocumentArrivesWhileFramesRun) {
    server.Serve("/list.xml", "<root/>", "application/xml");
    server.Start();
    net::HttpRequest request = client.GetText(server.Url("/list.xml"));
    // A request still under way reads as not successful, so IsDone has to be asked before the
    // result means anything.
    EXPECT_FALSE(request.Result().success);  // pending until done
    Finish(request);
    EXPECT_TRUE(request.Result().success) << request.Result().error;
    EXPECT_EQ(request.Result().status, 200);
    EXPECT_EQ(request.Body(), "<root/>");
    EXPECT_GT(counter->frames, 0);
    EXPECT_EQ(request.TakeTexture(), nullptr);  // a text request has no picture
}

struct FailureCase {
    // Becomes the suffix of the test name, so it may hold only letters and digits.
    const char* name;
    // Either a path on the test server or a complete address with its own scheme.
    const char* path;
    long status;           // expected HTTP status (0: none)
    const char* errorHas;  // part of the error text
};

// HttpClientTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class HttpFailureTest : public HttpClientTest, public ::testing::WithParamInterface<FailureCase> {};

// Each case registers the whole set of routes and requests just one. The status is the last one
// received: a body over the cap still reports 200, and a refused redirect 302, so the status alone
// does not tell success.
TEST_P(HttpFailureTest, FailsWithItsReason) {
    server.Serve("/missing", "no such list", "text/plain", 404);
    server.Serve("/broken", "server error", "text/plain", 500);
    // One byte over the cap, the smallest body that must be refused.
    server.Serve("/big", std::string(net::kMaxTextBytes + 1, 'x'));
    server.Serve("/exactly-the-cap", std::string(net::kMaxTextBytes, 'x'));
    // A chunked response announces no total length, so the cap has to be applied to the bytes as
    // they arrive.
    server.ServeChunked("/big-chunked", net::kMaxTextBytes + 100);
    // Redirects without end, /loop/0 to /loop/1 and so on, so only the client's own limit can stop
    // it.
    server.Routes().Get(R"(/loop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_redirect("/loop/" + std::to_string(std::stoi(request.matches[1]) + 1));
    });
    // A redirect must not lead out of HTTP to a local file; the request fails with the 302 as its
    // status.
    server.Routes().Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/passwd");
    });
    server.Start();
    const FailureCase& c = GetParam();
    // Text with "://" is used as it is, which lets the table test a foreign scheme directly. With
    // no server involved, its expected status is 0.
    const std::string url = std::string(c.path).find("://") != std::string::npos ? c.path : server.Url(c.path);
    net::HttpRequest request = client.GetText(url);
    Finish(request);
    EXPECT_FALSE(request.Result().success);
    EXPECT_EQ(request.Result().status, c.status);
    EXPECT_NE(request.Result().error.find(c.errorHas), std::string::npos) << request.Result().error;
    // The body is withheld on failure, even though the server did send text such as "no such
    // list".
    EXPECT_EQ(request.Body(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFailureTest,
    ::testing::Values(FailureCase{"NotFound", "/missing", 404, "HTTP status 404"},
                      FailureCase{"ServerError", "/broken", 500, "HTTP status 500"},
                      FailureCase{"OverTheCap", "/big", 200, "over its cap"},
                      FailureCase{"OverTheCapInChunks", "/big-chunked", 200, "over its cap"},
                      FailureCase{"MoreThanFiveRedirects", "/loop/0", 302, "redirects"},
                      FailureCase{"RedirectOutOfHttp", "/to-file", 302, "Protocol"},
                      FailureCase{"OtherScheme", "file:///etc/passwd", 0, "Protocol"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HttpClientTest, BodyOfExactlyTheCapAndFiveRedirectsPass) {
    server.Serve("/exactly-the-cap", std::string(net::kMaxTextBytes, 'x'));
    server.Routes().Get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        // /hop/0 to /hop/4 redirect and /hop/5 answers: five redirects and six requests, the most
        // that may pass.
        const int hop = std::stoi(request.matches[1]);
        if (hop < 5)
            response.set_redirect("/hop/" + std::to_string(hop + 1));
        else
            response.set_content("arrived", "text/plain");
    });
    server.Start();
    // Both requests are started before either is waited for, so they may overlap.
    net::HttpRequest full = client.GetText(server.Url("/exactly-the-cap"));
    net::HttpRequest hops = client.GetText(server.Url("/hop/0"));
    Finish(full);
    Finish(hops);
    EXPECT_TRUE(full.Result().success) << full.Result().error;
    EXPECT_EQ(full.Body().size(), net::kMaxTextBytes);
    EXPECT_TRUE(hops.Result().success) << hops.Result().error;
    EXPECT_EQ(hops.Body(), "arrived");
}

TEST_F(HttpClientTest, PictureArrivesAsTextureAndBrokenOnesFail) {
    server.Serve("/ok.png", test::EncodePng(test::Gradient(64, 32)), "image/png");
    server.Serve("/ok.jpg", test::EncodeJpeg(test::Gradient(40, 30)), "image/jpeg");
    // The declared type is image/png but the bytes are HTML: the content decides, not the header.
    server.Serve("/not-a-picture.png", "<html>sorry</html>", "image/png");
    // A valid picture and small in bytes, so only its width can be the reason for the refusal.
    server.Serve("/too-wide.png", test::EncodePng(test::Gradient(4097, 1)), "image/png");
    // One byte over the picture cap. The bytes are no picture either, so this row shows that the
    // request fails, not which check stopped it.
    server.Serve("/too-heavy.png", std::string(net::kMaxPictureBytes + 1, 'x'), "image/png");
    server.Serve("/gone.png", "", "image/png", 404);
    server.Start();
    net::HttpRequest png = client.GetPicture(server.Url("/ok.png"));
    net::HttpRequest jpeg = client.GetPicture(server.Url("/ok.jpg"));
    Finish(png);
    Finish(jpeg);
    ASSERT_TRUE(png.Result().success) << png.Result().error;
    std::shared_ptr<engine::Texture> texture = png.TakeTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Image().width, 64);
    EXPECT_EQ(texture->Image().height, 32);
    EXPECT_EQ(png.TakeTexture(), texture);  // made once
    ASSERT_TRUE(jpeg.Result().success) << jpeg.Result().error;
    ASSERT_NE(jpeg.TakeTexture(), nullptr);
    EXPECT_EQ(jpeg.TakeTexture()->Image().width, 40);

    // Whatever the reason, a failed picture gives an error text and a null texture, so callers
    // need only one check.
    for (const char* path : {"/not-a-picture.png", "/too-wide.png", "/too-heavy.png", "/gone.png"}) {
        // Adds the path to the messages of failures inside the loop, which otherwise could not be
        // told apart.
        SCOPED_TRACE(path);
        net::HttpRequest request = client.GetPicture(server.Url(path));
        Finish(request);
        EXPECT_FALSE(request.Result().success);
        EXPECT_FALSE(request.Result().error.empty());
        EXPECT_EQ(request.TakeTexture(), nullptr);
    }
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutWhileFramesRun) {
    test::SilentServer silent;
    net::RequestOptions quick;
    // 1 s for each limit keeps the test short; the abandoned request below runs with the 30 s
    // default.
    quick.connectTimeoutMs = 1000;
    quick.totalTimeoutMs = 1000;
    net::HttpRequest request = client.GetText(silent.Url("/cp/xmls/googlecpads.xml"), quick);
    world.Step(1.0 / 60.0);
    EXPECT_FALSE(request.IsDone());  // accepted, so it waits for the answer
    Finish(request);
    EXPECT_FALSE(request.Result().success);
    // The connection itself succeeds, so it is the total time-out that ends the request.
    EXPECT_NE(request.Result().error.find("timed out"), std::string::npos) << request.Result().error;
    // The step above accounts for one frame; more than one means that frames also ran while Finish
    // was waiting.
    EXPECT_GT(counter->frames, 1);
}

TEST_F(HttpClientTest, AbandonedRequestStopsByItself) {
    test::SilentServer silent;
    {
        net::HttpRequest request = client.GetText(silent.Url("/slow"));  // 30 s time-out
        world.Step(1.0 / 60.0);
    }  // the owner is gone: nothing waits here
    // Dropping the handle has to end the transfer: the client's count of active requests falls to
    // 0 although the server still has not answered.
    EXPECT_TRUE(test::StepFramesUntil(world, client, [this] { return client.ActiveCount() == 0; }));
}

TEST(HttpClientShutdown, DoesNotWaitForServerThatNeverAnswers) {
    // Declared before the client, so the server is still there during the shutdown and cannot end
    // the transfers by going away.
    test::SilentServer silent;
    auto client = std::make_unique<net::HttpClient>();
    net::HttpRequest running = client->GetText(silent.Url("/a"));  // both with 30 s time-outs
    net::HttpRequest queued = client->GetText(silent.Url("/b"));
    net::HttpRequest third = client->GetText(silent.Url("/c"));  // waits for a free worker
    // Far less than the 30 s time-outs: the shutdown stops the transfers instead of waiting.
    auto shutdown = std::async(std::launch::async, [&client] { client.reset(); });
    // Should the wait fail, the test still blocks at its end, because the future from std::async
    // waits for its task when destroyed.
    ASSERT_EQ(shutdown.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The handles outlive the client. Running or still queued, each must end as done and failed,
    // or a loop waiting on IsDone would never finish.
    for (net::HttpRequest* request : {&running, &queued, &third}) {
        EXPECT_TRUE(request->IsDone());
        EXPECT_FALSE(request->Result().success);
    }
}

TEST(HttpRequestHandle, EmptyHandleIsDoneAndFailed) {
    // A default handle belongs to no request. It counts as done, so code that polls it does not
    // wait forever, and as failed, so nobody takes its empty body for an answer.
    net::HttpRequest none;
    EXPECT_TRUE(none.IsDone());
    EXPECT_FALSE(none.Result().success);
    EXPECT_EQ(none.Body(), "");
    EXPECT_EQ(none.TakeTexture(), nullptr);
}

}  // namespace
