// The web client the game ships with: plain HTTP GETs through the game services' request queue
// (one queue per server, a worker thread each, created on the first request to that server), one
// attempt each: whoever asked decides when to ask again. A file address ("file:///path") reads
// that file off the main thread instead, under the same size limit. Answers arrive at frame
// boundaries; in lockstep (headless) a frame waits for the answers due, so a scripted run is the
// same every time.
#pragma once

#include <cstddef>  // std::size_t
#include <map>
#include <memory>
#include <string>

#include "platform/services/WebClient.h"

namespace velmora {

namespace detail {
class FileUrlReader;
class HttpRequestQueue;
}  // namespace detail

struct HttpWebClientSettings {
    double connectTimeoutSeconds = 3.0;
    double readTimeoutSeconds = 5.0;
    // A longer answer is refused as a data error.
    std::size_t maxResponseBytes = 64 * 1024;
    bool lockstep = false;
};

class HttpWebClient final : public WebClient {
public:
    explicit HttpWebClient(HttpWebClientSettings settings);
    ~HttpWebClient() override;
    HttpWebClient(const HttpWebClient&) = delete;
    HttpWebClient& operator=(const HttpWebClient&) = delete;

    // An address that is neither "http[s]://host[:port]/path" nor "file:///path" fails at once as
    // a data error.
    std::shared_ptr<const WebRequest> Get(std::string_view url) override;

    struct Address {
        std::string origin;
        std::string path;
    };
    // "http://host:port/a/b?c" as its origin and its path ("/" when it has none); false when
    // the address is not a web one.
    static bool Split(std::string_view url, Address& address);

private:
    HttpWebClientSettings settings_;
    std::map<std::string, std::unique_ptr<detail::HttpRequestQueue>> queues_;
    std::unique_ptr<detail::FileUrlReader> files_;
};

}  // namespace velmora
