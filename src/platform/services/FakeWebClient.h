// A web client that tests answer by hand: every request waits until the test completes it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/WebClient.h"

namespace velmora {

class FakeWebClient final : public WebClient {
public:
    std::shared_ptr<const WebRequest> Get(std::string_view url) override {
        urls.emplace_back(url);
        requests.push_back(std::make_shared<WebRequest>());
        return requests.back();
    }

    // Answers the latest request.
    void Succeed(std::string text, int responseCode = 200) {
        WebRequest& request = *requests.back();
        request.responseCode = responseCode;
        request.text = std::move(text);
        request.result = WebRequest::Result::Success;
    }
    void Fail(WebRequest::Result result, std::string error, int responseCode = 0) {
        WebRequest& request = *requests.back();
        request.responseCode = responseCode;
        request.error = std::move(error);
        request.result = result;
    }

    std::vector<std::string> urls;
    std::vector<std::shared_ptr<WebRequest>> requests;
};

}  // namespace velmora
