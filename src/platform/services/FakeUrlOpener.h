// A URL opener that tests read: it keeps every address it was given and opens nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/UrlOpener.h"

namespace velmora {

class FakeUrlOpener final : public UrlOpener {
public:
    bool OpenURL(std::string_view url) override {
        opened.emplace_back(url);
        return succeeds;
    }

    std::vector<std::string> opened;
    bool succeeds = true;
};

}  // namespace velmora
