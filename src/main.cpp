// velmora: reads the command line, opens the preference store in the user data folder, starts the
// runtime with the game's scene table and hands it to a host (a window, or headless), optionally
// driven by a script.
#include <CLI/CLI.hpp>

#include <csignal>  // std::signal, SIGINT, SIGTERM
#include <cstdint>  // std::int32_t
#include <cstdlib>  // std::getenv
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>  // std::unique_ptr
#include <optional>
#include <random>  // std::random_device
#include <string>

#include "autopilot/AutopilotCommand.h"
#include "gameservices/GameServicesServer.h"
#include "gameservices/ServerLog.h"
#include "meta/GameUpdateChecker.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundSynth.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ScriptDriver.h"
#include "platform/host/SdlShareSheet.h"
#include "platform/host/SdlUrlOpener.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/LocalClock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/HttpGameServicesClient.h"
#include "platform/services/HttpWebClient.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalConsentSdk.h"
#include "platform/services/ServiceSlot.h"
#include "platform/services/SqliteAnalyticsSdk.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "rooms/ChatMask.h"
#include "rooms/RoomsConfig.h"
#include "rooms/RoomsServer.h"
#include "scenes/DriveScene.h"
#include "scenes/GameScenes.h"

namespace {

using namespace velmora;

// Exit status for an option value, a script file or a scene that cannot be used. Errors that CLI11
// finds itself leave with its own codes.
constexpr int ExitUsage = 2;

struct Options {
    bool headless = false;
    std::string dataDir;
    std::string date;
    std::string time;
    std::optional<std::uint64_t> seed;
    std::string scene;
    std::string script;
    std::string window = "1280x720";
    std::optional<std::int32_t> car;
    std::string adNetwork;
    std::string consentFault = "none";
    std::string server = "embedded";
    std::string recoveryCode;
    bool printAnalytics = false;
};

// The first variable that is set and not empty wins: with only HOME=/root the result is
// /root/.local/share/velmora. With neither, the data goes into a folder under the current
// directory.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "velmora";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "velmora";
    }
    return std::filesystem::current_path() / "velmora-data";
}

std::optional<int> StartScene(const std::string& wanted) {
    if (wanted.empty()) {
        return 0;
    }
    // The limit of five digits keeps std::stoi inside the range of int. A longer number is looked
    // up as a scene name instead, and an index is not checked against the scene table here.
    if (wanted.find_first_not_of("0123456789") == std::string::npos && wanted.size() < 6) {
        return std::stoi(wanted);
    }
    return SceneManager::FindIndex(wanted);
}

std::optional<WindowOptions> ParseWindow(const std::string& text) {
    WindowOptions options;
    char x = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &options.width, &x, &options.height, &tail) != 3 ||
        x != 'x' || options.width < 320 || options.height < 240 || options.width > 16384 ||
        options.height > 16384) {
        return std::nullopt;
    }
    return options;
}

// The built content sits beside the program (build/<preset>/velmora and build/<preset>/content), or
// one folder up; VELMORA_CONTENT overrides both.
std::filesystem::path FindContent(const char* argv0) {
    if (const char* overridden = std::getenv("VELMORA_CONTENT");
        overridden != nullptr && *overridden != '\0') {
        return overridden;
    }
    std::error_code ec;
    std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) {
        program = std::filesystem::absolute(argv0, ec);
    }
    const std::filesystem::path folder = program.parent_path();
    for (const auto& candidate : {folder / "content", folder.parent_path() / "content"}) {
        if (std::filesystem::is_directory(candidate, ec)) {
            return candidate;
        }
    }
    return folder / "content";
}

// The game-services server inside the game, on loopback, its database in a folder of its own in the
// data folder; its log lines go to the game's log.
std::unique_ptr<server::GameServicesServer> StartEmbeddedGameServices(
    const std::filesystem::path& dataDir) {
    server::ServerLog::SetSink([](server::ServerLogLevel level, std::string_view line) {
        Log::Write(level == server::ServerLogLevel::Error     ? LogLevel::Error
                   : level == server::ServerLogLevel::Warning ? LogLevel::Warning
                                                              : LogLevel::Info,
                   line);
    });
    server::GameServicesServerDefinition definition;
    const std::filesystem::path folder = dataDir / "gameservices";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Error("velmora | Start | " + folder.string() + " cannot be made: " + ec.message());
    }
    definition.database = folder / "gameservices.db";
    // A version document in the data folder is the one the embedded server publishes.
    if (std::filesystem::is_regular_file(dataDir / "version.json", ec)) {
        definition.versionDocument = dataDir / "version.json";
    }
    definition.workerThreads = 2;
    auto started = server::GameServicesServer::Start(definition);
    if (!started) {
        Log::Error("velmora | Start | the embedded game services could not start; signed out");
    }
    return started;
}

// The rooms service inside the game, on a free loopback port beside the game services: every car
// of the catalogue may be spawned, and room names and chat texts are masked by the chat's lists.
std::unique_ptr<rooms::RoomsServer> StartEmbeddedRooms(const std::filesystem::path& content) {
    rooms::RoomsDefinition definition;
    definition.allowedTemplates =
        rooms::RoomsConfig::CatalogueTemplates(content / "vehicles" / "all_vehicles.json")
            .value_or(std::vector<std::string>{});
    if (auto mask = rooms::ChatMask::FromContent(content)) {
        definition.maskText = std::move(*mask);
    }
    auto started = rooms::RoomsServer::Start(std::move(definition));
    if (!started) {
        Log::Error("velmora | Start | the embedded rooms service could not start");
    }
    return started;
}

void RequestQuit(int) {
    Application::Quit();
}

int RunScript(FrameStepper& host, const std::string& path, LogCapture& startupLog) {
    ScriptDriver driver(host, std::cout);
    RegisterAutopilotCommand(driver);
    driver.AddEarlierLog(startupLog.TakeLines());
    if (path == "-") {
        return driver.Run(std::cin);
    }
    std::ifstream file(path);
    if (!file) {
        Log::Error("velmora | Script | cannot read " + path);
        return ExitUsage;
    }
    return driver.Run(file);
}

}  // namespace

int main(int argc, char** argv) {
    auto startupLog = std::make_unique<LogCapture>();
    Options options;
    CLI::App app{"Velmora: a driving game of parking levels, a garage and an open city."};
    app.add_flag("--headless", options.headless,
                 "Run without a window (60 frames per second of game time)");
    app.add_option("--data-dir", options.dataDir,
                   "User data folder (store, keys, caches); a new folder is a fresh install");
    app.add_option("--date", options.date, "Local date the game sees, YYYY-MM-DD");
    app.add_option("--time", options.time, "Local time the game sees, HH:MM");
    app.add_option("--seed", options.seed, "Seed of every random draw");
    app.add_option("--scene", options.scene,
                   "Start in this scene (build index or development scene name)");
    app.add_option("--script", options.script,
                   "Run this script (- for standard input) and exit with its status");
    app.add_option("--window", options.window, "Window size WxH");
    app.add_option("--car", options.car,
                   "The catalogue id of the car the test drive spawns (default: the active car)");
    app.add_option("--ad-network", options.adNetwork,
                   "Local ad network settings, e.g. fill=0.5,order=close-first,late=4 "
                   "(fill, load, init, init-fail, display-fail, order, late, countdown, skip)");
    app.add_option(
        "--consent-fault", options.consentFault,
        "Make the consent information update misbehave: none, never, error or late:SECONDS");
    app.add_option("--server", options.server,
                   "The game-services server, as host:port or a URL; \"embedded\" (the default) "
                   "runs one on loopback over the data folder; \"none\" keeps the game signed "
                   "out");
    app.add_option("--recovery-code", options.recoveryCode,
                   "Sign this install in to the account of a recovery code shown on another "
                   "device");
    app.add_flag("--print-analytics", options.printAnalytics,
                 "Print the analytics queue of the data folder and exit");
    CLI11_PARSE(app, argc, argv);

    const auto window = ParseWindow(options.window);
    if (!window) {
        std::cerr << "velmora: --window wants WxH, for example 1280x720\n";
        return ExitUsage;
    }
    std::optional<LocalDateTime> pinnedClock;
    if (!options.date.empty() || !options.time.empty()) {
        pinnedClock = LocalClock::Parse(options.date, options.time);
        if (!pinnedClock) {
            std::cerr << "velmora: --date wants YYYY-MM-DD and --time wants HH:MM\n";
            return ExitUsage;
        }
    }

    const auto adSettings = LocalAdNetworkSettings::Parse(options.adNetwork);
    if (!adSettings) {
        std::cerr << "velmora: --ad-network " << adSettings.error << "\n";
        return ExitUsage;
    }
    std::string consentError;
    const auto consentFault = ConsentFault::Parse(options.consentFault, consentError);
    if (!consentFault) {
        std::cerr << "velmora: --consent-fault " << consentError << "\n";
        return ExitUsage;
    }

    std::signal(SIGINT, RequestQuit);
    std::signal(SIGTERM, RequestQuit);

    const std::filesystem::path dataDir =
        options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    Application::SetPersistentDataPath(dataDir);
    if (options.printAnalytics) {
        return SqliteAnalyticsSdk::PrintQueue(dataDir, std::cout, std::cerr);
    }
    Application::SetHeadless(options.headless);
    auto store = SqlitePreferenceStore::Open(dataDir);
    ScopedPreferenceStore currentStore(*store);

    Application::SetContentPath(FindContent(argv[0]));
    LocalizationService::Instance().Initialize(
        (Application::contentPath() / "localisation").string());

    Random::InitState(options.seed.value_or(std::random_device{}()));
    Runtime runtime;
    // The platform services, destroyed before the runtime; their delays follow the frame clock.
    LocalConsentSettings consentSettings;
    consentSettings.fault = *consentFault;
    LocalConsentSdk consent(consentSettings);
    ScopedService<ConsentSdk> consentService(consent);
    LocalAdNetwork adNetwork(*adSettings.settings);
    ScopedService<AdMediationSdk> adService(adNetwork);
    Log::Info("velmora | Start | ad network " + adSettings.settings->Describe());
    SqliteAnalyticsSdk analytics(dataDir);
    ScopedService<AnalyticsSdk> analyticsService(analytics);
    // A headless run waits at frame boundaries for the answers that are due, so it stays the same
    // run every time; a window never waits on the network.
    std::unique_ptr<server::GameServicesServer> embeddedServer;
    std::unique_ptr<rooms::RoomsServer> embeddedRooms;
    std::unique_ptr<HttpGameServicesClient> gameServices;
    std::optional<ScopedService<GameServicesClient>> gameServicesService;
    if (!options.server.empty() && options.server != "none") {
        HttpGameServicesSettings servicesSettings;
        servicesSettings.lockstep = Application::isHeadless();
        servicesSettings.serverUrl = options.server;
        if (!options.recoveryCode.empty()) {
            servicesSettings.recoveryCode = options.recoveryCode;
        }
        if (options.server == "embedded") {
            embeddedServer = StartEmbeddedGameServices(dataDir);
            embeddedRooms = StartEmbeddedRooms(Application::contentPath());
            servicesSettings.serverUrl = embeddedServer ? embeddedServer->url() : "127.0.0.1:0";
        }
        gameServices = std::make_unique<HttpGameServicesClient>(servicesSettings);
        gameServicesService.emplace(*gameServices);
        // The update check reads the version document these game services publish.
        GameUpdateChecker::configuredVersionURL =
            HttpGameServicesClient::NormaliseUrl(servicesSettings.serverUrl) + "/v1/version";
    }
    HttpWebClientSettings webSettings;
    webSettings.lockstep = Application::isHeadless();
    HttpWebClient webClient(webSettings);
    ScopedService<WebClient> webService(webClient);
    // Without a sound device the game runs silent and says so once.
    AudioDevice audio;
    SoundSynth::RegisterAll();
    AudioMixer::RegisterStandardMixers();
    // Car sounds go through the cars' mixer, whose level the settings and the garage change.
    if (const auto cars = Resources::Load<AudioMixer>("Audio/Mixers/Cars")) {
        VehicleSettings::Instance().audioMixer = cars->master();
    }
    if (pinnedClock) {
        LocalClock::Pin(*pinnedClock);
    }
    scenes::DriveSceneSettings::carID = options.car;
    scenes::RegisterGameScenes();
    const auto startScene = StartScene(options.scene);
    const auto loading = startScene ? SceneManager::LoadSceneAsync(*startScene) : nullptr;
    if (!loading) {
        std::cerr << "velmora: no scene \"" << options.scene << "\"\n";
        return ExitUsage;
    }

    std::unique_ptr<DesktopHost> desktop;
    if (!options.headless) {
        desktop = DesktopHost::Open(runtime, *window);
        if (!desktop) {
            Log::Warning("velmora | Start | no window could be opened, running headless");
            Application::SetHeadless(true);
        }
    }
    // Only a window opens pages and mails outside the game and shares through the clipboard; a
    // headless run logs them.
    SdlUrlOpener urlOpener;
    std::optional<ScopedService<UrlOpener>> urlService;
    SdlShareSheet shareSheet;
    std::optional<ScopedService<ShareSheet>> shareService;
    if (desktop) {
        urlService.emplace(urlOpener);
        shareService.emplace(shareSheet);
    }
    std::optional<HeadlessHost> headless;
    if (!desktop) {
        headless.emplace(runtime, window->width, window->height);
    }
    FrameStepper& host = desktop ? static_cast<FrameStepper&>(*desktop) : *headless;
    // A script starts once the first scene is there, so its first line already sees it.
    while (!loading->isDone()) {
        if (!host.StepFrame()) {
            return 0;
        }
    }

    if (!options.script.empty()) {
        return RunScript(host, options.script, *startupLog);
    }
    startupLog.reset();
    if (desktop) {
        desktop->RunUntilQuit();
    } else {
        headless->RunUntilQuit(HeadlessHost::Pacing::RealTime);
    }
    return 0;
}
