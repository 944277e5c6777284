// Application-wide settings the game applies and the hosts honour: target frame rate, swap
// interval (vertical sync count), graphics quality level, the user data folder and the platform
// identity.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

enum class RuntimePlatform { Desktop, Android, IPhone, Editor };

class Application {
public:
    // Frames per second the host aims for; 0 or less means as fast as the swap interval allows.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Display refreshes per presented frame: 0 = no vertical sync, 1 = every refresh, 2 = every
    // second.
    static int vSyncCount();
    static void SetVSyncCount(int count);

    // Graphics quality level: 0 (fastest) to 2 (best).
    static int qualityLevel();
    static void SetQualityLevel(int level);
    static constexpr int QualityLevelCount = 3;

    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);

    // The folder of the built content (fonts, catalogues, levels, ...).
    static const std::filesystem::path& contentPath();
    static void SetContentPath(std::filesystem::path path);

    static RuntimePlatform platform();
    static bool isHeadless();
    static void SetHeadless(bool headless);

    static std::string_view version();

    // Asks the host to end the run after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ResetQuitRequest();
};

// The size of what the player sees, in pixels, as the host last reported it.
class Screen {
public:
    static int width();
    static int height();
    // Dots per inch of the display; 0 when unknown.
    static float dpi();
    static void SetSize(int width, int height, float dpi = 0.0F);
};

}  // namespace velmora
