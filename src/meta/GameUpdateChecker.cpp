// The update check: the request, the document, the retries and the screen.
#include "meta/GameUpdateChecker.h"

#include <nlohmann/json.hpp>

#include <cstdint>  // std::int64_t
#include <limits>
#include <memory>  // std::shared_ptr

#include "meta/BuildInfo.h"
#include "meta/GameUpdateScreen.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/services/WebClient.h"

namespace {

constexpr std::string_view TAG = "GameUpdateChecker | ";

const char* Written(bool value) {
    return value ? "True" : "False";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<GameUpdateChecker::VersionInfo> GameUpdateChecker::ParseVersionDocument(
    std::string_view text, std::string& error) {
    if (text.size() > MAX_DOCUMENT_BYTES) {
        error = "the document is longer than " + std::to_string(MAX_DOCUMENT_BYTES) + " bytes";
        return std::nullopt;
    }
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = "the document is not a JSON object";
        return std::nullopt;
    }
    const auto android = document.find("Android");
    if (android == document.end() || !android->is_object()) {
        error = "the document has no \"Android\" object";
        return std::nullopt;
    }
    const auto member = [&](const char* name, bool (nlohmann::json::*isKind)()
                                                  const noexcept) -> const nlohmann::json* {
        const auto found = android->find(name);
        if (found == android->end() || !((*found).*isKind)()) {
            error = std::string("\"Android\" has no ") + name + " of the right type";
            return nullptr;
        }
        return &*found;
    };
    const nlohmann::json* version = member("version", &nlohmann::json::is_string);
    const nlohmann::json* build = member("buildNumber", &nlohmann::json::is_number_integer);
    const nlohmann::json* show = member("showUpdate", &nlohmann::json::is_boolean);
    const nlohmann::json* force = member("forceUpdate", &nlohmann::json::is_boolean);
    const nlohmann::json* link = member("updateLink", &nlohmann::json::is_string);
    if (version == nullptr || build == nullptr || show == nullptr || force == nullptr ||
        link == nullptr) {
        return std::nullopt;
    }
    const auto number = build->get<std::int64_t>();
    if (number < 0 || number > std::numeric_limits<std::int32_t>::max()) {
        error = "\"buildNumber\" is out of range";
        return std::nullopt;
    }
    VersionInfo info;
    info.version = version->get<std::string>();
    info.buildNumber = static_cast<std::int32_t>(number);
    info.showUpdate = show->get<bool>();
    info.forceUpdate = force->get<bool>();
    info.updateLink = link->get<std::string>();
    // The screen hands the link to the system: only a page or a store entry, never a program.
    if (!StartsWith(info.updateLink, "https://") && !StartsWith(info.updateLink, "http://") &&
        !StartsWith(info.updateLink, "market://") && !StartsWith(info.updateLink, "itms-apps://")) {
        error = "\"updateLink\" is not a web or store address";
        return std::nullopt;
    }
    return info;
}

void GameUpdateChecker::Start() {
    if (latestGameVersionIsAvailable &&
        velmora::Application::platform() != velmora::RuntimePlatform::Editor) {
        velmora::Log::Info(std::string(TAG) + "Latest game version info is available already.");
        return;
    }
    if (versionURL.empty()) {
        velmora::Log::Info(std::string(TAG) + "No version document address in this build");
        return;
    }
    velmora::Log::Info(std::string(TAG) + "Retreiving latest version info");
    StartRoutine(CheckForUpdate());
}

velmora::Routine GameUpdateChecker::CheckForUpdate() {
    const std::shared_ptr<const velmora::WebRequest> request =
        velmora::WebClient::Current().Get(versionURL);
    co_await request;
    if (request->result != velmora::WebRequest::Result::Success) {
        velmora::Log::Warning(std::string(TAG) +
                              "Failed to get latest game version. Error: " + request->error);
        if (request->result == velmora::WebRequest::Result::ConnectionError) {
            velmora::Log::Info(std::string(TAG) + "Retrying update check in " +
                               std::to_string(waitTimeForRetry) + " seconds.");
            StartRoutine(RetryAfterWait());
        }
        co_return;
    }
    std::string error;
    const std::optional<VersionInfo> info = ParseVersionDocument(request->text, error);
    if (!info) {
        velmora::Log::Warning(std::string(TAG) + "The version document cannot be read: " + error);
        co_return;
    }
    velmora::Log::Info(std::string(TAG) + "Loaded latest version info. Build Number: " +
                       std::to_string(info->buildNumber) + ", Version: " + info->version +
                       ", Show Update: " + Written(info->showUpdate) +
                       ", Force Update: " + Written(info->forceUpdate) +
                       " | Current build number: " + std::to_string(BuildInfo::BuildNumber));
    if (info->showUpdate && BuildInfo::BuildNumber < info->buildNumber) {
        ShowUpdateDialog(info->updateLink, info->forceUpdate);
    }
    latestGameVersionIsAvailable = true;
}

velmora::Routine GameUpdateChecker::RetryAfterWait() {
    co_await velmora::WaitForSeconds(waitTimeForRetry);
    if (waitTimeForRetry <= 8) {
        waitTimeForRetry += 3;
    }
    StartRoutine(CheckForUpdate());
}

void GameUpdateChecker::ShowUpdateDialog(const std::string& updateLink, bool forceUpdate) {
    if (velmora::GameObject::FindObjectOfType<GameUpdateScreen>() != nullptr) {
        velmora::Log::Info(std::string(TAG) + "Update dialog is already shown.");
        return;
    }
    velmora::Log::Info(std::string(TAG) + "New Update Available! ");
    if (!velmora::Templates::Has(updateScreenPath)) {
        GameUpdateScreen::RegisterTemplate(updateScreenPath);
    }
    velmora::GameObject* object = velmora::Object::Instantiate(updateScreenPath);
    GameUpdateScreen* screen =
        object != nullptr ? object->GetComponentInChildren<GameUpdateScreen>(true) : nullptr;
    if (screen == nullptr) {
        velmora::Log::Error(std::string(TAG) + "No update screen at " + updateScreenPath);
        return;
    }
    screen->SetCanSkipUpdate(!forceUpdate);
    screen->urlLinkToUpdate = updateLink;
}
