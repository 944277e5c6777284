// One GET request to an address on the web, answered on the main thread at a frame boundary. The
// request is a value a routine can wait on (`co_await request;` waits until it is done).
#pragma once

#include <memory>  // std::shared_ptr
#include <string>
#include <string_view>

namespace velmora {

struct WebRequest {
    enum class Result {
        InProgress,
        Success,
        // No answer came: no network, the server down or too slow.
        ConnectionError,
        // The server answered with an error status.
        ProtocolError,
        // An answer came that cannot be used (too large, not for this request).
        DataProcessingError,
    };

    Result result = Result::InProgress;
    // The HTTP status; 0 when no answer came.
    int responseCode = 0;
    std::string error;
    std::string text;

    bool isDone() const { return result != Result::InProgress; }
};

class WebClient {
public:
    virtual ~WebClient() = default;

    virtual std::shared_ptr<const WebRequest> Get(std::string_view url) = 0;

    // The installed client, or the fallback that fails every request as a connection error.
    static WebClient& Current();
};

}  // namespace velmora
