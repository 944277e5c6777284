// Application-wide settings, kept in one state block of this file.
#include "platform/runtime/Application.h"

#include <algorithm>  // std::clamp
#include <atomic>     // std::atomic

namespace velmora {

namespace {

// Setters write into one process-wide state object and getters read it back, so the last value set
// is what later readers see. Several setters bound their input on the way in, which lets readers
// use those values without checking them again. The quit flag is the only atomic field; the others
// have no synchronisation of their own, so sharing them between threads needs ordering from
// outside.
struct ApplicationState {
    int targetFrameRate = 30;
    int vSyncCount = 2;
    int qualityLevel = 0;
    std::filesystem::path persistentDataPath;
    std::filesystem::path contentPath;
    bool headless = false;
    std::atomic<bool> quitRequested{false};
    int screenWidth = 1280;
    int screenHeight = 720;
    float screenDpi = 0.0F;
};

// The state is built on the first call, so it can be used even while other static objects are
// still being initialised.
ApplicationState& State() {
    static ApplicationState state;
    return state;
}

}  // namespace

int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    State().targetFrameRate = framesPerSecond;
}

int Application::vSyncCount() {
    return State().vSyncCount;
}
void Application::SetVSyncCount(int count) {
    State().vSyncCount = std::clamp(count, 0, 4);
}

int Application::qualityLevel() {
    return State().qualityLevel;
}
void Application::SetQualityLevel(int level) {
    State().qualityLevel = std::clamp(level, 0, QualityLevelCount - 1);
}

const std::filesystem::path& Application::persistentDataPath() {
    return State().persistentDataPath;
}
void Application::SetPersistentDataPath(std::filesystem::path path) {
    State().persistentDataPath = std::move(path);
}

const std::filesystem::path& Application::contentPath() {
    return State().contentPath;
}
void Application::SetContentPath(std::filesystem::path path) {
    State().contentPath = std::move(path);
}

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE)
    return RuntimePlatform::IPhone;
#else
    return RuntimePlatform::Desktop;
#endif
}

bool Application::isHeadless() {
    return State().headless;
}
void Application::SetHeadless(bool headless) {
    State().headless = headless;
}

std::string_view Application::version() {
    return VELMORA_VERSION;
}

void Application::Quit() {
    State().quitRequested = true;
}
bool Application::quitRequested() {
    return State().quitRequested;
}
void Application::ResetQuitRequest() {
    State().quitRequested = false;
}

int Screen::width() {
    return State().screenWidth;
}
int Screen::height() {
    return State().screenHeight;
}
float Screen::dpi() {
    return State().screenDpi;
}
void Screen::SetSize(int width, int height, float dpi) {
    State().screenWidth = std::max(width, 1);
    State().screenHeight = std::max(height, 1);
    State().screenDpi = dpi;
}

}  // namespace velmora
