// JSON bodies of the API's answers.
#include "gameservices/ApiResponse.h"

#include <string>
#include <utility>  // std::move

#include <nlohmann/json.hpp>

namespace velmora::server {

ApiResponse JsonResponse(int status, const nlohmann::json& body) {
    ApiResponse response;
    response.status = status;
    // Replacement characters instead of an exception: a stored text is never invalid UTF-8, but a
    // dump must not throw on a request's echo either.
    response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return response;
}

ApiResponse ErrorResponse(int status, std::string_view code, std::string_view message) {
    return ErrorResponse(status, code, message, nlohmann::json::object());
}

ApiResponse ErrorResponse(int status, std::string_view code, std::string_view message,
                          nlohmann::json extra) {
    nlohmann::json body = std::move(extra);
    body["error"] = {{"code", std::string(code)}, {"message", std::string(message)}};
    return JsonResponse(status, body);
}

std::string ErrorCode(const ApiResponse& response) {
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    if (!body.is_object() || !body.contains("error") || !body["error"].is_object()) {
        return {};
    }
    const auto& code = body["error"].value("code", nlohmann::json());
    return code.is_string() ? code.get<std::string>() : std::string();
}

}  // namespace velmora::server
