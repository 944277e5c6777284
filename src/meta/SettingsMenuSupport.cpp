// The support mail's "mailto:" address: the maker's address, the game's name as the subject and
// a body that leaves room for the message above the device's description.
#include <string>
#include <string_view>

#include "meta/SettingsMenu.h"
#include "platform/services/DeviceInfo.h"

namespace {

// URI data escaping: every byte but the unreserved characters as %XX (a line break is %0A, a
// space %20, UTF-8 byte by byte), so no character of the body ends the query early.
std::string EscapeUriData(std::string_view text) {
    constexpr std::string_view HEX = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                                byte == '.' || byte == '~';
        if (unreserved) {
            escaped.push_back(c);
        } else {
            escaped.push_back('%');
            escaped.push_back(HEX[byte >> 4U]);
            escaped.push_back(HEX[byte & 0x0FU]);
        }
    }
    return escaped;
}

}  // namespace

std::string SettingsMenu::SupportMailUrl(const velmora::DeviceInfo& device) {
    const std::string body = "Write your message here.\n\n\nMy Device info:\n" + device.deviceType +
                             ":" + device.deviceName + "/" + device.deviceModel + "\n" +
                             device.operatingSystemFamily + ", " + device.operatingSystem;
    return "mailto:" + std::string(SUPPORT_ADDRESS) + "?subject=" + EscapeUriData(GAME_NAME) +
           "&body=" + EscapeUriData(body);
}
