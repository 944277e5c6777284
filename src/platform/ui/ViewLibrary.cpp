// ViewLibrary: descriptions read from content/ui into the resources, and the open screens built
// from them, kept by reference for the development reload.
#include "platform/ui/ViewLibrary.h"

#include <algorithm>  // std::find
#include <fstream>
#include <sstream>
#include <string>
#include <utility>  // std::move
#include <vector>

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Resources.h"
#include "platform/ui/ViewBuilder.h"
#include "platform/ui/ViewDescription.h"

namespace velmora::ui {

namespace {

struct OpenView {
    std::string name;
    Ref<GameObject> root;
    // Built into an object made elsewhere: a reload applies the children only.
    bool into = false;
};

// Screens built since the start of the run; entries whose root was destroyed are dropped on reload.
// Made with the first screen, which also starts following the language.
std::vector<OpenView>& OpenViews() {
    static std::vector<OpenView> views;
    static const auto languageFollowed = LocalizationService::OnLanguageChanged.Subscribe(
        [](const std::string&) { ViewLibrary::Retranslate(); });
    return views;
}

std::string ResourcePath(std::string_view name) {
    return "UI/Views/" + std::string(name);
}

std::shared_ptr<const ViewDescription> ReadFile(std::string_view name) {
    const std::filesystem::path file = ViewLibrary::Folder() / (std::string(name) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("[ViewLibrary] " + std::string(name) + ": cannot read " + file.string());
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ViewParseResult parsed = ParseViewDescription(text.str(), file.string());
    if (!parsed.description) {
        Log::Error("[ViewLibrary] " + parsed.error);
        return nullptr;
    }
    return std::make_shared<const ViewDescription>(std::move(*parsed.description));
}

}  // namespace

std::filesystem::path ViewLibrary::Folder() {
    const std::filesystem::path& content = Application::contentPath();
    return (content.empty() ? std::filesystem::path(VELMORA_UI_DEFAULT_CONTENT_DIR) : content) /
           "ui";
}

std::shared_ptr<const ViewDescription> ViewLibrary::Load(std::string_view name) {
    const std::string path = ResourcePath(name);
    if (Resources::Has(path)) {
        return Resources::Load<ViewDescription>(path);
    }
    auto description = ReadFile(name);
    if (description) {
        Resources::Register<ViewDescription>(path, description);
    }
    return description;
}

GameObject* ViewLibrary::Instantiate(std::string_view name, Transform* parent) {
    const auto description = Load(name);
    if (!description) {
        return nullptr;
    }
    GameObject& root = ViewBuilder::Build(*description, parent);
    OpenViews().push_back({std::string(name), root, false});
    return &root;
}

bool ViewLibrary::InstantiateInto(std::string_view name, GameObject& object) {
    const auto description = Load(name);
    if (!description) {
        return false;
    }
    ViewBuilder::BuildInto(*description, object);
    OpenViews().push_back({std::string(name), object, true});
    return true;
}

int ViewLibrary::Reload() {
    std::vector<OpenView>& views = OpenViews();
    std::erase_if(views, [](const OpenView& view) { return !view.root; });
    std::vector<std::string> reread;
    int applied = 0;
    for (const OpenView& view : views) {
        if (std::find(reread.begin(), reread.end(), view.name) == reread.end()) {
            reread.push_back(view.name);
            if (auto fresh = ReadFile(view.name)) {
                Resources::Register<ViewDescription>(ResourcePath(view.name), std::move(fresh));
            }
        }
        if (const auto description = Load(view.name)) {
            if (view.into) {
                ViewBuilder::ReapplyInto(*description, *view.root);
            } else {
                ViewBuilder::Reapply(*description, *view.root);
            }
            ++applied;
        }
    }
    Log::Info("[ViewLibrary] reloaded " + std::to_string(applied) + " open screens from " +
              Folder().string());
    return applied;
}

int ViewLibrary::Retranslate() {
    std::vector<OpenView>& views = OpenViews();
    std::erase_if(views, [](const OpenView& view) { return !view.root; });
    int applied = 0;
    for (const OpenView& view : views) {
        if (const auto description = Load(view.name)) {
            if (view.into) {
                ViewBuilder::RetranslateInto(*description, *view.root);
            } else {
                ViewBuilder::Retranslate(*description, *view.root);
            }
            ++applied;
        }
    }
    return applied;
}

}  // namespace velmora::ui
