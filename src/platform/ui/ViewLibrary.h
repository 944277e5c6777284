// ViewLibrary: the screen descriptions of content/ui, read once a run through the resources
// (registered as "UI/Views/<name>") and shared by everyone who builds that screen. A file is
// found in the content folder (Application::contentPath()/ui) or, when none is set, in the
// build's own content folder. Reload() reads every file again and applies each to the screens
// built from it that are still open: the development key of the desktop host calls it, so a
// screen's layout can be changed while the game runs. When the player picks another language,
// the texts of every open screen that name a term are set again in it (Retranslate).
#pragma once

#include <filesystem>
#include <memory>  // std::shared_ptr
#include <string_view>

namespace velmora {
class GameObject;
class Transform;
}  // namespace velmora

namespace velmora::ui {

struct ViewDescription;

class ViewLibrary {
public:
    // The description of `name` ("LoadingView", "platform/RewardedAdView": a path under
    // content/ui without ".json"); null, with an error naming the file, when it cannot be read.
    static std::shared_ptr<const ViewDescription> Load(std::string_view name);

    // Builds the screen `name` under `parent` and remembers it for Reload(); null when its
    // description cannot be read (the error is logged).
    static GameObject* Instantiate(std::string_view name, Transform* parent);
    // Builds the children of the screen `name` under `object`, made elsewhere (its root node only
    // names it), and remembers it for Reload(); false when the description cannot be read.
    static bool InstantiateInto(std::string_view name, GameObject& object);

    // Reads every description built so far again and applies it to the open screens built from
    // it; returns how many screens were applied. A file that no longer reads keeps the old
    // description (the error is logged).
    static int Reload();

    // The term texts of every open screen in the current language; returns how many screens.
    static int Retranslate();

    static std::filesystem::path Folder();
};

}  // namespace velmora::ui
