// BackNavigation: the one dispatcher of the system back action (Escape on desktop, the phone's
// back button). Popups, panels, screens and scenes register handlers; each back press is offered
// to them topmost first (popups, then panels, then screens, then the scene; within a layer the
// latest registered first) until one uses it. A handler that has nothing to close returns false
// and the press goes on down the chain.
//
// Nothing gets the press while a focused text field takes it (the field stops editing), while a
// full-screen view of the platform owns the screen (a rewarded ad, the consent form) or while
// the loading view changes scenes.
#pragma once

#include <cstdint>     // std::uint64_t
#include <functional>  // std::function

namespace QUARVEN::UISystem {

enum class BackLayer { Scene = 0, Screen = 1, Panel = 2, Popup = 3 };

class BackNavigation {
public:
    // Returns true when it used the press.
    using Handler = std::function<bool()>;

    // Keeps its handler registered while it lives (or until Reset). Empty when moved from.
    class [[nodiscard]] Registration {
    public:
        Registration() = default;
        explicit Registration(std::uint64_t id) : id_(id) {}
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration() { Reset(); }

        void Reset();
        bool active() const { return id_ != 0; }

    private:
        std::uint64_t id_ = 0;
    };

    // Also makes sure the current runtime offers every back press of its frames to the chain.
    static Registration Register(BackLayer layer, Handler handler);

    // Offers one back press to the chain; true when something used it (or held it back).
    static bool Dispatch();

    static int handlerCount();
};

}  // namespace QUARVEN::UISystem
