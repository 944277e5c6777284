// Test support: the shipped catalogue, car templates and level files, as the build copies them
// (VELMORA_BUILT_CONTENT), are the content for as long as this lives.
#pragma once

#include <filesystem>

#include "garage/CarTemplates.h"
#include "platform/runtime/Application.h"

namespace velmora::testing {

class ShippedContent {
public:
    ShippedContent() : previous_(Application::contentPath()) {
        Application::SetContentPath(VELMORA_BUILT_CONTENT);
        CarTemplates::RegisterAll();
    }
    ~ShippedContent() { Application::SetContentPath(previous_); }
    ShippedContent(const ShippedContent&) = delete;
    ShippedContent& operator=(const ShippedContent&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace velmora::testing
