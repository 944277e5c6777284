// A share sheet that tests read: it keeps every request and answers as told.
#pragma once

#include <vector>

#include "platform/services/ShareSheet.h"

namespace velmora {

class FakeShareSheet final : public ShareSheet {
public:
    ShareResult Share(const ShareRequest& request) override {
        shared.push_back(request);
        return answer;
    }

    std::vector<ShareRequest> shared;
    ShareResult answer = ShareResult::SheetShown;
};

}  // namespace velmora
