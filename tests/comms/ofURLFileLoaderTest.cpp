#include <gtest/gtest.h>

#include <algorithm>
#include <boost/filesystem.hpp>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ofMainLoop.h"
#include "ofTestHttpServer.h"
#include "ofTestLogChannel.h"
#include "ofTestWindow.h"
#include "ofURLFileLoader.h"

namespace fs = boost::filesystem;

namespace {

// Records responses (and updates) for as long as it lives.
struct Recorder {
    std::vector<ofHttpResponse> responses;
    std::vector<std::string> order;
    ofCoreEvents* events = nullptr;

    explicit Recorder(ofCoreEvents* events = nullptr) : events(events) {
        ofAddListener(ofURLResponseEvent(), this, &Recorder::onResponse);
        if (events) {
            ofAddListener(events->update, this, &Recorder::onUpdate);
        }
    }
    ~Recorder() {
        ofRemoveListener(ofURLResponseEvent(), this, &Recorder::onResponse);
        if (events) {
            ofRemoveListener(events->update, this, &Recorder::onUpdate);
        }
    }
    void onResponse(ofHttpResponse& response) {
        responses.push_back(response);
        order.push_back("response");
    }
    void onUpdate(ofEventArgs&) { order.push_back("update"); }
};

class ofURLFileLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        folder = fs::temp_directory_path() / fs::unique_path("url-loader-%%%%%%");
        fs::create_directories(folder);
    }
    void TearDown() override {
        ofStopURLLoader();
        ofSetURLTimeout(30);
        ofSetURLSizeLimit(std::size_t(512) << 20);
        fs::remove_all(folder);
    }

    static std::string expectedBytes(std::size_t count) {
        std::string bytes(count, '\0');
        for (std::size_t i = 0; i < count; ++i) {
            bytes[i] = ofTestHttpServer::byteAt(i);
        }
        return bytes;
    }

    static std::string readFile(const fs::path& path) {
        fs::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Delivers finished responses as the frame loop does, until `count` came (generously).
    std::vector<ofHttpResponse> deliver(std::size_t count,
                                        std::chrono::seconds limit = std::chrono::seconds(30)) {
        Recorder recorder;
        std::vector<ofHttpResponse>& got = recorder.responses;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            of::priv::deliverURLResponses();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return got;
    }

    ofTestHttpServer server;
    fs::path folder;
};

} // namespace

TEST_F(ofURLFileLoaderTest, LoadGivesTheBodyAndTheFinalResponsesHeaders) {
    ofTestLogCapture log;
    const ofHttpResponse text = ofLoadURL(server.url("/text"));
    EXPECT_TRUE(text.ok());
    EXPECT_EQ(text.status, 200);
    EXPECT_EQ(text.error, "");
    EXPECT_EQ(text.data.getText(), "hello, world");
    EXPECT_EQ(text.headers.at("content-type"), "text/plain");
    EXPECT_EQ(text.headers.at("x-test"), "one, two");

    const ofHttpResponse redirected = ofLoadURL(server.url("/redirect"));
    EXPECT_EQ(redirected.status, 200);
    EXPECT_EQ(redirected.data.getText(), "hello, world");
    EXPECT_EQ(redirected.headers.count("x-hop"), 0u);

    // Bodies with and without a length, larger than a socket's buffer.
    const std::size_t size = 3 << 20;
    EXPECT_EQ(ofLoadURL(server.url("/bytes/" + std::to_string(size))).data.getText(), expectedBytes(size));
    EXPECT_EQ(ofLoadURL(server.url("/stream/" + std::to_string(size))).data.getText(), expectedBytes(size));
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log.lines());
}

TEST_F(ofURLFileLoaderTest, EveryFailureIsNamedWithItsUrl) {
    const std::string refused = "http://127.0.0.1:1/";
    struct Case {
        std::string url;
        int status;
        std::string error;
    };
    ofSetURLSizeLimit(1000);
    const std::vector<Case> cases = {
        {server.url("/missing"), 404, "404 Not Found"},
        {server.url("/loop"), 0, "more than 10 redirects"},
        {server.url("/bytes/2000"), 0, "the response is larger than the size limit of 1000 bytes"},
        {server.url("/stream/2000"), 0, "the response is larger than the size limit of 1000 bytes"},
        {"file:///etc/passwd", 0, "not an http or https URL"},
        {"ftp://127.0.0.1/x", 0, "not an http or https URL"},
        {"no scheme at all", 0, "not an http or https URL"},
        {server.url("/slow"), 0, "timed out after 0.5 s"},
    };
    // The short time limit only where it is the point. No case needs a name resolved: the tests
    // send nothing off this machine.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ofSetURLTimeout(c.url == server.url("/slow") ? 0.5 : 30);
        ofTestLogCapture log;
        const ofHttpResponse response = ofLoadURL(c.url);
        EXPECT_FALSE(response.ok());
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"[ error ] ofURLFileLoader: ofLoadURL(): " + c.url +
                                                        ": " + c.error});
    }
    ofTestLogCapture log;
    const ofHttpResponse none = ofLoadURL(refused);
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.error.find("Failed to connect"), std::string::npos) << none.error;
    ASSERT_EQ(log.size(), 1u);
}

TEST_F(ofURLFileLoaderTest, SaveWritesTheWholeFileOrLeavesItAsItWas) {
    const fs::path target = folder / "body.bin";
    const ofHttpResponse saved = ofSaveURLTo(server.url("/bytes/100000"), target.string());
    EXPECT_TRUE(saved.ok());
    EXPECT_EQ(saved.data.size(), 0u);
    EXPECT_EQ(readFile(target), expectedBytes(100000));

    ofTestLogCapture log;
    ofSetURLSizeLimit(5000);
    for (const std::string path : {"/missing", "/stream/6000"}) {
        EXPECT_FALSE(ofSaveURLTo(server.url(path), target.string()).ok());
    }
    EXPECT_EQ(readFile(target), expectedBytes(100000)) << "a failed save changed the file";
    const fs::path nowhere = folder / "no-such-folder" / "x";
    EXPECT_FALSE(ofSaveURLTo(server.url("/text"), nowhere.string()).ok());
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
    // Only the file remains: no temporary files beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0],
              "[ error ] ofURLFileLoader: ofSaveURLTo(): " + server.url("/missing") + ": 404 Not Found");
    EXPECT_EQ(lines[2].rfind(
                  "[ error ] ofURLFileLoader: ofSaveURLTo(): " + server.url("/text") + ": cannot write ", 0),
              0u)
        << lines[2];
}

TEST_F(ofURLFileLoaderTest, AsynchronousLoadsArriveWithTheirNamesAndRemovedOnesNever) {
    const int slow = ofLoadURLAsync(server.url("/slow"), "slow");
    const int first = ofLoadURLAsync(server.url("/text"), "first");
    const int second = ofLoadURLAsync(server.url("/bytes/5000"), "second");
    const int saved = ofSaveURLAsync(server.url("/bytes/7000"), (folder / "async.bin").string());
    EXPECT_TRUE(slow > 0 && first > slow && second > first && saved > second);
    ofRemoveURLRequest(slow);

    std::vector<ofHttpResponse> got = deliver(3);
    ASSERT_EQ(got.size(), 3u);
    std::sort(got.begin(), got.end(),
              [](const auto& a, const auto& b) { return a.request.id < b.request.id; });
    EXPECT_EQ(got[0].request.name, "first");
    EXPECT_EQ(got[0].data.getText(), "hello, world");
    EXPECT_EQ(got[1].request.id, second);
    EXPECT_EQ(got[1].data.getText(), expectedBytes(5000));
    EXPECT_EQ(got[2].request.id, saved);
    EXPECT_EQ(readFile(folder / "async.bin"), expectedBytes(7000));
    // The cancelled one never comes, and stopping leaves the loader ready for more.
    EXPECT_TRUE(deliver(1, std::chrono::seconds(2)).empty());
    ofStopURLLoader();
    ofLoadURLAsync(server.url("/text"), "after");
    const auto after = deliver(1);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].request.name, "after");
}

TEST_F(ofURLFileLoaderTest, TheFrameLoopDeliversResponsesBeforeTheUpdate) {
    ofMainLoop loop;
    auto window = std::make_shared<ofTestWindow>("w");
    loop.addWindow(window);
    Recorder recorder(&window->events());
    std::vector<std::string>& order = recorder.order;
    ofLoadURLAsync(server.url("/text"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::find(order.begin(), order.end(), "response") == order.end() &&
           std::chrono::steady_clock::now() < end) {
        order.clear();
        loop.loopOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"response", "update"}));
}
