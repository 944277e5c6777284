#include "rooms/ChatMask.h"

#include <memory>
#include <vector>

#include "gameservices/ServerLog.h"
#include "multiplayer/WordList.h"
#include "multiplayer/WordMatcher.h"

namespace velmora::rooms {

namespace {

// A room name or a chat text is far shorter; the mask's cost stays bounded whatever is sent.
constexpr std::size_t MAX_CODE_POINTS = 1024;

}  // namespace

std::optional<TextMask> ChatMask::FromContent(const std::filesystem::path& contentFolder) {
    std::vector<std::string> words;
    std::size_t lists = 0;
    for (const std::string_view code : WordList::CODES) {
        if (auto listed = WordList::Load(contentFolder, code)) {
            words.insert(words.end(), listed->begin(), listed->end());
            ++lists;
        }
    }
    if (lists == 0) {
        server::ServerLog::Error("[ChatMask] no word list under " + contentFolder.string() +
                                 ": room names and chat texts are relayed unmasked");
        return std::nullopt;
    }
    auto matcher = std::make_shared<const WordMatcher>(words);
    server::ServerLog::Info("[ChatMask] " + std::to_string(words.size()) + " words of " +
                            std::to_string(lists) + " lists mask room names and chat texts");
    return TextMask([matcher](std::string_view text) {
        return matcher->Mask(text, U'*', MAX_CODE_POINTS).text;
    });
}

}  // namespace velmora::rooms
