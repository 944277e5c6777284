// BackNavigation: the handler chain, what holds a press back, and the frame hook that reads the
// back key once per frame for the whole game.
#include "ui/BackNavigation.h"

#include <algorithm>  // std::stable_sort, std::find_if
#include <utility>    // std::exchange, std::move
#include <vector>

#include "core/GameLoader.h"
#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/LocalConsentSdk.h"
#include "platform/services/RewardedAdView.h"
#include "platform/ui/ClickFeedback.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"

namespace QUARVEN::UISystem {

namespace {

struct Entry {
    std::uint64_t id = 0;
    BackLayer layer = BackLayer::Scene;
    BackNavigation::Handler handler;
};

struct Chain {
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
    // The hook of the runtime it was added to; a new runtime gets its own.
    velmora::Runtime* hookRuntime = nullptr;
    velmora::FrameHookToken hook;
};

Chain& TheChain() {
    static Chain chain;
    return chain;
}

bool FocusedFieldTakesIt() {
    const velmora::ui::EventSystem* events = velmora::ui::EventSystem::current;
    const velmora::GameObject* selected =
        events != nullptr ? events->currentSelectedGameObject() : nullptr;
    const auto* field =
        selected != nullptr ? selected->GetComponent<velmora::ui::InputField>() : nullptr;
    return field != nullptr && field->isFocused();
}

bool PlatformViewOwnsTheScreen() {
    return velmora::Object::FindObjectOfType<velmora::RewardedAdView>() != nullptr ||
           velmora::GameObject::Find(velmora::LocalConsentSdk::FORM_OBJECT_NAME) != nullptr;
}

void InstallHook() {
    Chain& chain = TheChain();
    velmora::Runtime* runtime = velmora::Runtime::Current();
    if (runtime == nullptr || (chain.hookRuntime == runtime && chain.hook.active())) {
        return;
    }
    chain.hookRuntime = runtime;
    chain.hook = velmora::Runtime::AddFrameHook(velmora::FramePhase::Input, [] {
        if (velmora::Input::GetKeyDown(velmora::Input::BACK_KEY)) {
            BackNavigation::Dispatch();
        }
    });
}

void Unregister(std::uint64_t id) {
    std::vector<Entry>& entries = TheChain().entries;
    const auto found =
        std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    if (found != entries.end()) {
        entries.erase(found);
    }
}

}  // namespace

BackNavigation::Registration::Registration(Registration&& other) noexcept
    : id_(std::exchange(other.id_, 0)) {}

BackNavigation::Registration& BackNavigation::Registration::operator=(
    Registration&& other) noexcept {
    if (this != &other) {
        Reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void BackNavigation::Registration::Reset() {
    if (const std::uint64_t id = std::exchange(id_, 0); id != 0) {
        Unregister(id);
    }
}

BackNavigation::Registration BackNavigation::Register(BackLayer layer, Handler handler) {
    InstallHook();
    Chain& chain = TheChain();
    const std::uint64_t id = chain.nextId++;
    chain.entries.push_back(Entry{id, layer, std::move(handler)});
    return Registration(id);
}

bool BackNavigation::Dispatch() {
    const GameLoader* loader = GameLoader::Instance();
    const bool changingScenes = loader != nullptr && loader->isActiveAndEnabled();
    if (FocusedFieldTakesIt() || PlatformViewOwnsTheScreen() || changingScenes) {
        return true;
    }
    // A snapshot, topmost first: a handler may register or remove others while it runs.
    std::vector<Entry> order = TheChain().entries;
    std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        return a.layer != b.layer ? a.layer > b.layer : a.id > b.id;
    });
    const std::vector<Entry>& live = TheChain().entries;
    for (const Entry& entry : order) {
        const bool stillRegistered = std::any_of(
            live.begin(), live.end(), [&entry](const Entry& e) { return e.id == entry.id; });
        if (stillRegistered && entry.handler && entry.handler()) {
            // Heard like a back button: the key did what the button would have.
            velmora::ui::ClickFeedback::Raise(velmora::ui::ClickKind::Back);
            return true;
        }
    }
    return false;
}

int BackNavigation::handlerCount() {
    return static_cast<int>(TheChain().entries.size());
}

}  // namespace QUARVEN::UISystem
