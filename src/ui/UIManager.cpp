// UIManager: start-up, opening screens, the back chain and the system back action.
#include "ui/UIManager.h"

#include <algorithm>  // std::equal
#include <cctype>     // std::tolower
#include <string>

#include "platform/runtime/Log.h"
#include "platform/ui/Canvas.h"
#include "ui/UIScreen.h"

namespace QUARVEN::UISystem {

using velmora::Log;
using velmora::Ref;

// Shows one screen at a time and remembers the way back. Awake collects the screens, copies the
// fade settings into them and hides them at once; Start then arranges for mainScreen to open at
// the end of the frame. Opening and going back follow the same order: hide what is active, show
// the target, update currentActiveScreen, then raise the events. The history lives in the screens'
// previousScreen links, which OpenScreen sets and OpenPreviosScreen clears.
velmora::Event<UIScreen*> UIManager::OnActiveScreenChanged;
velmora::Event<UIScreen*> UIManager::OnActiveScreenChangedToMainScreen;
Ref<UIManager> UIManager::instance;

namespace {

// Ordinal comparison ignoring the case of ASCII letters, as screen names are plain words.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

UIManager* UIManager::Instance() {
    // Searches only while the cached Ref is empty. The result is null when the search finds no
    // manager.
    if (!instance) {
        instance = FindObjectOfType<UIManager>(true);
    }
    return instance.get();
}

void UIManager::Awake() {
    instance = *this;
    Setup();
}

void UIManager::Start() {
    if (!autoInit) {
        return;
    }
    // Opened at the end of this frame, when every screen has had its own start.
    autoInitHook_ = velmora::Runtime::AddFrameHook(velmora::FramePhase::EndOfFrame, [this] {
        // Removed before opening, so this hook opens the main screen only once.
        autoInitHook_.Remove();
        OpenScreen(mainScreen.get());
    });
}

void UIManager::OnEnable() {
    back_ = BackNavigation::Register(BackLayer::Screen, [this] { return SystemBackPressed(); });
}

void UIManager::OnDisable() {
    back_.Reset();
}

bool UIManager::SystemBackPressed() {
    UIScreen* current = currentActiveScreen.get();
    if (!enableSystemBackPress || current == nullptr) {
        return false;
    }
    if (current->previousScreen && !current->disableGoingBack) {
        OpenPreviosScreen();
        return true;
    }
    // The home screen has nowhere to go back to: the scene decides (it asks before quitting).
    // Any other screen that refuses going back keeps the press.
    return current != mainScreen.get();
}

void UIManager::OnDestroy() {
    // The hook captures this, so it must not outlive the component.
    autoInitHook_.Remove();
}

void UIManager::Setup() {
    GetAllScreens();
    for (const Ref<UIScreen>& screen : allScreens) {
        screen->easeType = easeType;
        screen->screenShowAnimationDuration = screenShowAnimationDuration;
    }
    for (const Ref<UIScreen>& screen : allScreens) {
        screen->HideScreen(true);
    }
}

void UIManager::GetAllScreens() {
    allScreens.clear();
    for (UIScreen* screen : GetComponentsInChildren<UIScreen>(true)) {
        allScreens.emplace_back(screen);
    }
}

velmora::ui::Canvas* UIManager::canvas() const {
    return GetComponentInChildren<velmora::ui::Canvas>(true);
}

void UIManager::HideActiveScreens() {
    for (const Ref<UIScreen>& screen : allScreens) {
        if (screen && screen->isActive) {
            screen->HideScreen(false);
        }
    }
}

void UIManager::OpenScreen(UIScreen* screen) {
    if (screen == nullptr || screen->isActive) {
        return;
    }
    UIScreen* current = currentActiveScreen.get();
    // Opening the screen we came from counts as going back, which shortens the chain instead of
    // linking two screens to each other.
    if (current != nullptr && current->previousScreen == screen) {
        OpenPreviosScreen();
        return;
    }
    HideActiveScreens();
    screen->ShowScreen();
    if (current != nullptr && !current->disableGoingBack) {
        // Each screen holds a single link, so a new visit replaces the old one. In the demo, Main,
        // A, B, C and A again changes A's link from Main to C; going back then leads to C, B and
        // A.
        screen->previousScreen = current;
    }
    currentActiveScreen = screen;
    Log::Info("Active Screen Switched to " + screen->gameObject().name);
    NotifyActiveScreenChange(screen);
}

void UIManager::OpenScreenByName(std::string_view screenName) {
    for (const Ref<UIScreen>& screen : allScreens) {
        if (screen && EqualsIgnoreCase(screen->gameObject().name, screenName)) {
            OpenScreen(screen.get());
            return;
        }
    }
    Log::Warning("No screen found with name " + std::string(screenName));
}

void UIManager::OpenPreviosScreen() {
    UIScreen* current = currentActiveScreen.get();
    if (current == nullptr || !current->previousScreen || current->disableGoingBack) {
        return;
    }
    UIScreen* previous = current->previousScreen.get();
    HideActiveScreens();
    previous->ShowScreen();
    // Only the screen being left loses its link. The previous one keeps its own, so the next back
    // step goes further down the chain.
    current->previousScreen.Reset();
    currentActiveScreen = previous;
    NotifyActiveScreenChange(previous);
}

void UIManager::OnBackButtonPressed() {
    OpenPreviosScreen();
}

// Called after currentActiveScreen has changed, so listeners can already read the new screen
// there. The main screen raises both events, the general one first.
void UIManager::NotifyActiveScreenChange(UIScreen* screen) {
    if (!OnActiveScreenChanged.Empty()) {
        OnActiveScreenChanged.Raise(screen);
    }
    if (screen == mainScreen.get() && !OnActiveScreenChangedToMainScreen.Empty()) {
        OnActiveScreenChangedToMainScreen.Raise(screen);
    }
}

}  // namespace QUARVEN::UISystem
