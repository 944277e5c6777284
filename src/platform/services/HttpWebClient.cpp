// GET requests over the game services' request queue.
#include "platform/services/HttpWebClient.h"

#include <utility>  // std::move

#include "platform/services/detail/FileUrlReader.h"
#include "platform/services/detail/HttpRequestQueue.h"

namespace velmora {

HttpWebClient::HttpWebClient(HttpWebClientSettings settings) : settings_(settings) {}

HttpWebClient::~HttpWebClient() = default;

bool HttpWebClient::Split(std::string_view url, Address& address) {
    const std::string_view scheme = url.substr(0, 7) == "http://"    ? "http://"
                                    : url.substr(0, 8) == "https://" ? "https://"
                                                                     : "";
    if (scheme.empty()) {
        return false;
    }
    const std::size_t pathAt = url.find_first_of("/?", scheme.size());
    const std::string_view host = url.substr(
        scheme.size(), pathAt == std::string_view::npos ? url.npos : pathAt - scheme.size());
    if (host.empty() || host.find_first_of(" @#\\") != std::string_view::npos) {
        return false;
    }
    address.origin = std::string(url.substr(0, scheme.size() + host.size()));
    address.path = pathAt == std::string_view::npos ? "/" : std::string(url.substr(pathAt));
    if (address.path.front() == '?') {
        address.path.insert(address.path.begin(), '/');
    }
    return true;
}

std::shared_ptr<const WebRequest> HttpWebClient::Get(std::string_view url) {
    auto request = std::make_shared<WebRequest>();
    std::string path;
    if (detail::FileUrlReader::PathOf(url, path)) {
        if (!files_) {
            files_ = std::make_unique<detail::FileUrlReader>(
                detail::FileUrlReaderSettings{settings_.maxResponseBytes, settings_.lockstep});
        }
        files_->Read(std::move(path), request);
        return request;
    }
    Address address;
    if (!Split(url, address)) {
        request->result = WebRequest::Result::DataProcessingError;
        request->error = "not a web address: " + std::string(url);
        return request;
    }
    auto& queue = queues_[address.origin];
    if (!queue) {
        detail::HttpQueueSettings queueSettings;
        queueSettings.serverUrl = address.origin;
        queueSettings.connectTimeoutSeconds = settings_.connectTimeoutSeconds;
        queueSettings.readTimeoutSeconds = settings_.readTimeoutSeconds;
        queueSettings.maxAttempts = 1;
        queueSettings.lockstep = settings_.lockstep;
        queue = std::make_unique<detail::HttpRequestQueue>(std::move(queueSettings));
    }
    detail::HttpCall call;
    call.method = "GET";
    call.path = std::move(address.path);
    call.authorized = false;
    const std::size_t limit = settings_.maxResponseBytes;
    queue->Send(std::move(call), [request, limit](const detail::HttpReply& reply) {
        request->responseCode = reply.status;
        if (reply.status == 0) {
            request->result = WebRequest::Result::ConnectionError;
            request->error = reply.transportError;
        } else if (reply.status < 200 || reply.status >= 300) {
            request->result = WebRequest::Result::ProtocolError;
            request->error = "HTTP/1.1 " + std::to_string(reply.status);
        } else if (reply.body.size() > limit) {
            request->result = WebRequest::Result::DataProcessingError;
            request->error = "the answer is " + std::to_string(reply.body.size()) +
                             " bytes, more than " + std::to_string(limit);
        } else {
            request->result = WebRequest::Result::Success;
            request->text = reply.body;
        }
    });
    return request;
}

}  // namespace velmora
