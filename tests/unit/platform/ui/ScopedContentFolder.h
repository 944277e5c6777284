// A content folder of a test's own (its content/ui holding the screens the test writes), the
// application's while it lives.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>  // getpid

#include "platform/runtime/Application.h"

namespace velmora::ui {

class ScopedContentFolder {
public:
    explicit ScopedContentFolder(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() /
                  ("velmora-" + name + "-" + std::to_string(::getpid()))),
          before_(Application::contentPath()) {
        std::filesystem::create_directories(folder_ / "ui");
        Application::SetContentPath(folder_);
    }
    ~ScopedContentFolder() {
        Application::SetContentPath(before_);
        std::filesystem::remove_all(folder_);
    }
    ScopedContentFolder(const ScopedContentFolder&) = delete;
    ScopedContentFolder& operator=(const ScopedContentFolder&) = delete;

    void Write(const std::string& screen, const std::string& text) const {
        std::ofstream(folder_ / "ui" / (screen + ".json")) << text;
    }
    // The screen `screen` whose one bound panel "Box" sits `x` units right of the root's centre.
    void WriteBox(const std::string& screen, const std::string& root, int x) const {
        Write(screen, R"({"screen": ")" + screen + R"(", "bindings": ["Box"], "root": )" + root +
                          R"(, "children": [{"name": "Box", "kind": "panel", "offset": [)" +
                          std::to_string(x) + ", 0]}]}}");
    }

private:
    std::filesystem::path folder_;
    std::filesystem::path before_;
};

}  // namespace velmora::ui
