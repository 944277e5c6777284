// The full-screen view of a shown rewarded ad: a short animated house ad for one of the game's
// cars (the car slides in along a road under the game's name), a countdown ring, a close button
// that appears when the countdown ends (closing then earns the reward) and, earlier, a small skip
// button that closes without a reward. It sits on its own canvas above everything, survives scene
// changes and runs on unscaled time, so it keeps going while the game is paused.
#pragma once

#include <functional>  // std::function
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class Button;
class Image;
class RectTransform;
class Text;
class ViewBinding;
}  // namespace velmora::ui

namespace velmora {

class RewardedAdView final : public Component {
public:
    // Above every screen, popup, alert and loading view.
    static constexpr int SORTING_ORDER = 32767;
    static constexpr const char* OBJECT_NAME = "RewardedAdView";

    struct Options {
        double countdownSeconds = 5.0;
        double skipAfterSeconds = 2.0;
        std::string carName = "Zenith";
        Color carPaint{0.8F, 0.8F, 0.82F, 1.0F};
    };
    // Called once, when the player closes the view: with true when the countdown had ended.
    using Finished = std::function<void(bool rewardEarned)>;

    // Builds the view from content/ui/platform/RewardedAdView.json on a new canvas and starts its
    // countdown.
    static RewardedAdView& Open(const Options& options, Finished onFinished);

    double elapsedSeconds() const { return elapsed_; }
    double secondsLeft() const;
    bool rewardAvailable() const { return elapsed_ >= options_.countdownSeconds; }
    bool finished() const { return finished_; }
    ui::Button& closeButton() const { return *closeButton_; }
    ui::Button& skipButton() const { return *skipButton_; }

    // Removes the view without calling back (its ad went away).
    void Abandon();

    void Update() override;
    void OnDestroy() override;

private:
    // Takes the described widgets, paints the car and writes the texts.
    void Bind(ui::ViewBinding& view);
    void Refresh();
    void Finish(bool rewardEarned, bool removeView);

    Options options_;
    Finished onFinished_;
    double elapsed_ = 0.0;
    bool finished_ = false;
    // The description was built and bound; without it the ad ends at once, unrewarded.
    bool built_ = false;
    std::string rewardInText_;
    std::string rewardEarnedText_;

    Ref<ui::Button> closeButton_;
    Ref<ui::Button> skipButton_;
    Ref<ui::Image> ringFill_;
    Ref<ui::Text> ringNumber_;
    Ref<ui::Text> caption_;
    Ref<ui::Image> progressFill_;
    Ref<ui::RectTransform> car_;
    Ref<ui::RectTransform> lane_;
    Ref<ui::Text> headline_;
    Ref<ui::Text> tagline_;
    Ref<Transform> wheels_[2];
    Ref<GameObject> ring_;
};

}  // namespace velmora
