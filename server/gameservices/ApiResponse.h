// The API's responses: JSON bodies, and errors as {"error": {"code": ..., "message": ...}} with
// their HTTP status.
#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "gameservices/ApiTypes.h"

namespace velmora::server {

ApiResponse JsonResponse(int status, const nlohmann::json& body);
ApiResponse ErrorResponse(int status, std::string_view code, std::string_view message);
// An error with more members beside "error" (a conflict carries the current slot).
ApiResponse ErrorResponse(int status, std::string_view code, std::string_view message,
                          nlohmann::json extra);

// The code of an error response's body; empty when the body is not one.
std::string ErrorCode(const ApiResponse& response);

}  // namespace velmora::server
