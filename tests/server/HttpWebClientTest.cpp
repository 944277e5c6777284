// The game's web client against a real game-services server on loopback, in lockstep: a document
// comes back whole, an error status is a protocol error, a refused port a connection error, an
// answer over the limit a data error, and an address that is not http fails at once. A file
// address reads the file, frames later as a web answer comes, under the same limit.
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"
#include "platform/services/HttpWebClient.h"
#include "platform/services/detail/FileUrlReader.h"
#include "server/ServerTestSupport.h"

namespace {

using velmora::HttpWebClient;
using velmora::WebRequest;

constexpr double FRAME = 1.0 / 60.0;

class HttpWebClientTest : public velmora::testing::ServerFixture {
protected:
    std::shared_ptr<const WebRequest> Get(HttpWebClient& client, const std::string& url) {
        auto request = client.Get(url);
        for (int frame = 0; frame < 600 && !request->isDone(); ++frame) {
            runtime.Tick(FRAME);
        }
        return request;
    }

    void Publish(const std::string& text) {
        std::ofstream(folder_ / "version.json", std::ios::binary) << text;
    }

    velmora::Runtime runtime;
};

TEST_F(HttpWebClientTest, EachKindOfAnswerComesBackAsItsResult) {
    velmora::HttpWebClientSettings settings;
    settings.lockstep = true;
    settings.maxResponseBytes = 1000;
    HttpWebClient client(settings);

    const std::string document = R"({"Android": {"version": "1.0", "buildNumber": 30}})";
    Publish(document);
    auto request = Get(client, server().url() + "/v1/version");
    EXPECT_EQ(request->result, WebRequest::Result::Success);
    EXPECT_EQ(request->responseCode, 200);
    EXPECT_EQ(request->text, document);

    // Not JSON: the server publishes no such document.
    Publish("{");
    request = Get(client, server().url() + "/v1/version");
    EXPECT_EQ(request->result, WebRequest::Result::ProtocolError);
    EXPECT_EQ(request->responseCode, 503);
    EXPECT_TRUE(request->text.empty());

    Publish("[\"" + std::string(2000, 'x') + "\"]");
    request = Get(client, server().url() + "/v1/version");
    EXPECT_EQ(request->result, WebRequest::Result::DataProcessingError);
    EXPECT_TRUE(request->text.empty());

    velmora::testing::RefusingPort nobody;
    request = Get(client, nobody.url() + "/v1/version");
    EXPECT_EQ(request->result, WebRequest::Result::ConnectionError);
    EXPECT_EQ(request->responseCode, 0);
    EXPECT_FALSE(request->error.empty());

    for (const char* address :
         {"ftp://127.0.0.1/v1/version", "", "http://", "version.json", "http://user@127.0.0.1/x"}) {
        SCOPED_TRACE(address);
        request = client.Get(address);
        EXPECT_EQ(request->result, WebRequest::Result::DataProcessingError);
    }
}

TEST_F(HttpWebClientTest, AFileAddressReadsTheFileAtAFrameBoundary) {
    velmora::HttpWebClientSettings settings;
    settings.lockstep = true;
    settings.maxResponseBytes = 1000;
    HttpWebClient client(settings);
    const std::string url = "file://" + (folder_ / "version.json").string();

    const std::string document = R"({"Android": {"version": "1.0", "buildNumber": 30}})";
    Publish(document);
    auto request = client.Get(url);
    EXPECT_FALSE(request->isDone());
    runtime.Tick(FRAME);
    EXPECT_EQ(request->result, WebRequest::Result::Success);
    EXPECT_EQ(request->text, document);

    Publish(std::string(1001, 'x'));
    request = Get(client, url);
    EXPECT_EQ(request->result, WebRequest::Result::DataProcessingError);
    EXPECT_TRUE(request->text.empty());
    Publish(std::string(1000, 'x'));
    EXPECT_EQ(Get(client, url)->result, WebRequest::Result::Success);

    // Nothing there, a folder, and a device that never ends: the document is not there.
    for (const std::string& missing :
         {url + ".missing", "file://" + folder_.path().string(), std::string("file:///dev/zero")}) {
        SCOPED_TRACE(missing);
        request = Get(client, missing);
        EXPECT_EQ(request->result, WebRequest::Result::ProtocolError);
        EXPECT_FALSE(request->error.empty());
    }
}

TEST(HttpWebClientAddressTest, AFileAddressNamesALocalPath) {
    const struct {
        const char* url;
        const char* path;
    } cases[] = {
        {"file:///srv/velmora/version.json", "/srv/velmora/version.json"},
        {"file://localhost/srv/version.json", "/srv/version.json"},
        {"file:///srv/my%20folder/version.json", "/srv/my folder/version.json"},
        // Not a local path: refused, never read.
        {"file://other.host/srv/version.json", nullptr},
        {"file://version.json", nullptr},
        {"file:///srv/version.json?x=1", nullptr},
        {"file:///srv/version%00.json", nullptr},
        {"file:///srv/version%2.json", nullptr},
        {"file:/srv/version.json", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::string path;
        const bool local = velmora::detail::FileUrlReader::PathOf(c.url, path);
        EXPECT_EQ(local, c.path != nullptr);
        if (local && c.path != nullptr) {
            EXPECT_EQ(path, c.path);
        }
    }
}

TEST(HttpWebClientAddressTest, AnAddressSplitsIntoItsServerAndItsPath) {
    const struct {
        const char* url;
        const char* origin;
        const char* path;
    } cases[] = {
        {"http://127.0.0.1:8750/v1/version", "http://127.0.0.1:8750", "/v1/version"},
        {"http://velmora.example", "http://velmora.example", "/"},
        {"https://velmora.example/a/b?c=1", "https://velmora.example", "/a/b?c=1"},
        {"http://velmora.example?c=1", "http://velmora.example", "/?c=1"},
    };
    for (const auto& c : cases) {
        HttpWebClient::Address address;
        ASSERT_TRUE(HttpWebClient::Split(c.url, address)) << c.url;
        EXPECT_EQ(address.origin, c.origin);
        EXPECT_EQ(address.path, c.path);
    }
}

}  // namespace
