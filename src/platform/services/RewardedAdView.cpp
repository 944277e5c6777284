// The rewarded ad's full-screen view: its look is content/ui/platform/RewardedAdView.json (the
// sky and the glow are drawn into small sprites once and offered to it as "RewardedAdSky" and
// "RewardedAdGlow"); here it is bound, painted in the advertised car's colour, given its
// translated texts and animated every frame on unscaled time.
//
// Sections: constants, sprites, building, the frame.
#include "platform/services/RewardedAdView.h"

#include <algorithm>  // std::clamp, std::min, std::max
#include <cmath>      // std::ceil, std::fmod
#include <memory>     // std::shared_ptr
#include <string>
#include <string_view>
#include <utility>  // std::move, std::pair

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Time.h"
#include "platform/text/TextCase.h"  // velmora::ToUpper
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawnSprites.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"

namespace velmora {

namespace {

using ui::RectTransform;
using ui::Sprite;
using ui::UiFactory;
using ui::UiTheme;

constexpr std::string_view SCREEN = "platform/RewardedAdView";
constexpr std::string_view SKY = "UI/Sprites/RewardedAdSky";
constexpr std::string_view GLOW = "UI/Sprites/RewardedAdGlow";

// The house ad's night sky, top to bottom.
constexpr Color SKY_TOP{0.086F, 0.157F, 0.380F, 1.0F};
constexpr Color SKY_BOTTOM{0.016F, 0.031F, 0.094F, 1.0F};

// The car drives in from the left edge and settles in the middle in this long; the road keeps
// running under it, as if the camera followed it.
constexpr double CAR_ENTRY_SECONDS = 1.2;
constexpr float ROAD_SPEED = 900.0F;  // canvas units per second
constexpr float DASH_SPACING = 240.0F;
constexpr float WHEEL_RADIUS = 56.0F;
constexpr double HEADLINE_FADE_START = 0.6;
constexpr double HEADLINE_FADE_SECONDS = 0.6;
// The ad badge's distance from the screen's left edge.
constexpr float EDGE_MARGIN = 48.0F;

// --- Sprites ---

std::shared_ptr<const Sprite> SkySprite() {
    return ui::DrawnSprites::VerticalGradient("RewardedAdSky", SKY_TOP, SKY_BOTTOM);
}

// Small: it is only ever stretched soft over the stage and under the car.
std::shared_ptr<const Sprite> GlowSprite() {
    return ui::DrawnSprites::SoftGlow(96);
}

Color WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

// Scales the colour and keeps its alpha. Factors above 1 lighten and nothing is clamped: the
// spokes' 2.5 turns the tyre's red of 0.035 into 0.0875.
Color Shade(Color color, float factor) {
    return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

// The term in the current language, upper-cased as labels are, marked right to left when the
// language reads that way.
std::string Label(std::string_view term, std::string_view carName = {}) {
    LocalizationService& localization = LocalizationService::Instance();
    std::string text = localization.GetTranslation(term);
    constexpr std::string_view CAR = "{car}";
    // Filled in after translation, so each language can put the car's name where its grammar wants
    // it. The first placeholder is replaced; a term without one passes through unchanged.
    if (const auto at = text.find(CAR); at != std::string::npos) {
        text.replace(at, CAR.size(), carName);
    }
    // Upper-casing comes after the replacement, because the placeholder is matched in lower case
    // and the car's name has to be capitalised too.
    text = ToUpper(text);
    // The right-to-left step comes last so that it works on the finished text, car name included.
    return localization.IsCurrentLanguageRightToLeft() ? LocalizationService::FixRTL(text) : text;
}

}  // namespace

// --- Building ---

RewardedAdView& RewardedAdView::Open(const Options& options, Finished onFinished) {
    for (const auto& [name, sprite] : {std::pair{SKY, &SkySprite}, std::pair{GLOW, &GlowSprite}}) {
        if (!Resources::Has(name)) {
            Resources::Register<Sprite>(std::string(name), sprite());
        }
    }
    GameObject* root = ui::ViewLibrary::Instantiate(SCREEN, nullptr);
    if (root == nullptr) {
        root = &UiFactory::CreateCanvas(OBJECT_NAME, SORTING_ORDER).gameObject();
    }
    GameObject::DontDestroyOnLoad(*root);
    auto& view = root->AddComponent<RewardedAdView>();
    view.options_ = options;
    view.onFinished_ = std::move(onFinished);
    if (const auto description = ui::ViewLibrary::Load(SCREEN)) {
        ui::ViewBinding bind(*root, *description);
        view.Bind(bind);
    }
    view.Refresh();
    return view;
}

void RewardedAdView::Bind(ui::ViewBinding& view) {
    Ref<ui::Image> cabin;
    Ref<ui::Image> pillar;
    Ref<ui::Image> body;
    Ref<ui::Image> arches[2];
    Ref<RectTransform> wheels[2];
    Ref<ui::Text> badgeText;
    Ref<RectTransform> badge;
    view.Bind("HouseAd/Lane", lane_)
        .Bind("HouseAd/Car", car_)
        .Bind("Car/Cabin", cabin)
        .Bind("Car/Pillar", pillar)
        .Bind("Car/Body", body)
        .Bind("RearArch", arches[0])
        .Bind("FrontArch", arches[1])
        .Bind("RearWheel", wheels[0])
        .Bind("FrontWheel", wheels[1])
        .Bind("Headline", headline_)
        .Bind("Tagline", tagline_)
        .Bind("AdBadge", badge)
        .Bind("AdBadge/Text", badgeText)
        .Bind("Countdown", ring_)
        .Bind("Countdown/Fill", ringFill_)
        .Bind("Countdown/Seconds", ringNumber_)
        .Bind("CloseButton", closeButton_)
        .Bind("RewardedAdView/Caption", caption_)
        .Bind("SkipButton", skipButton_)
        .Bind("ProgressFill", progressFill_);
    if (!view.ok()) {
        // The view cannot be closed without its buttons: it ends, unrewarded, on its first frame.
        return;
    }
    built_ = true;
    for (int side = 0; side < 2; ++side) {
        wheels_[side] = &wheels[side]->transform();
    }

    // The car wears the advertised car's paint, its cabin and arches in shades of it.
    const Color paint = options_.carPaint;
    body->SetColor(paint);
    cabin->SetColor(Shade(paint, 0.86F));
    pillar->SetColor(Shade(paint, 0.86F));
    for (const Ref<ui::Image>& arch : arches) {
        arch->SetColor(Shade(paint, 0.45F));
    }

    headline_->SetText(Label("Unlock the {car} in the garage", options_.carName));
    tagline_->SetText(Label("Park it. Drive it. Own the city."));
    badgeText->SetText(Label("Ad"));
    // As wide as the word needs: "AD" in one language, "WERBUNG" in another.
    const float badgeWidth = std::max(120.0F, badgeText->MeasureWidth(badgeText->text()) + 48.0F);
    badge->SetAnchoredPosition({EDGE_MARGIN + badgeWidth / 2.0F, badge->anchoredPosition().y});
    badge->SetSizeDelta({badgeWidth, badge->sizeDelta().y});
    rewardInText_ = Label("Reward in");
    rewardEarnedText_ = Label("Reward earned");

    closeButton_->onClick.Add([this] { Finish(true, true); });
    // The button's own label: the view starts with the button hidden.
    if (auto* label = skipButton_->GetComponentInChildren<ui::Text>(true)) {
        label->SetText(Label("Skip, no reward"));
    }
    skipButton_->onClick.Add([this] { Finish(false, true); });
}

// --- The frame ---

double RewardedAdView::secondsLeft() const {
    // Stops at zero because the elapsed time keeps growing after the countdown until the player
    // closes the view.
    return std::max(0.0, options_.countdownSeconds - elapsed_);
}

void RewardedAdView::Update() {
    if (finished_) {
        return;
    }
    if (!built_) {
        Log::Error("[RewardedAdView] The view could not be built; the ad ends without its reward");
        Finish(false, true);
        return;
    }
    elapsed_ += Time::unscaledDeltaTime();
    Refresh();
}

void RewardedAdView::Refresh() {
    const float t = static_cast<float>(elapsed_);
    const double countdown = std::max(options_.countdownSeconds, 0.001);

    if (car_) {
        const float entry = std::clamp(t / static_cast<float>(CAR_ENTRY_SECONDS), 0.0F, 1.0F);
        const float eased = 1.0F - (1.0F - entry) * (1.0F - entry) * (1.0F - entry);
        const float start =
            -(car_->rootCanvas() != nullptr ? car_->rootCanvas()->canvasSize().x : 1920.0F) / 2.0F -
            400.0F;
        car_->SetAnchoredPosition({start * (1.0F - eased), -20.0F});
    }
    const float travelled = t * ROAD_SPEED;
    if (lane_) {
        lane_->SetAnchoredPosition({-std::fmod(travelled, DASH_SPACING), -150.0F});
    }
    constexpr float DEGREES_PER_RADIAN = 57.29578F;
    for (const Ref<Transform>& wheel : wheels_) {
        if (wheel) {
            wheel->SetLocalEulerAngles(
                {0.0F, 0.0F, -std::fmod(travelled / WHEEL_RADIUS * DEGREES_PER_RADIAN, 360.0F)});
        }
    }
    const float fade = std::clamp(
        static_cast<float>((elapsed_ - HEADLINE_FADE_START) / HEADLINE_FADE_SECONDS), 0.0F, 1.0F);
    if (headline_) {
        headline_->SetColor(WithAlpha(UiTheme::palette().text, fade));
    }
    if (tagline_) {
        tagline_->SetColor(WithAlpha(UiTheme::palette().textMuted, fade));
    }

    const bool done = rewardAvailable();
    if (ring_ && ring_->activeSelf() == done) {
        ring_->SetActive(!done);
    }
    if (closeButton_ && closeButton_->gameObject().activeSelf() != done) {
        closeButton_->gameObject().SetActive(done);
    }
    const bool skippable = !done && elapsed_ >= options_.skipAfterSeconds;
    if (skipButton_ && skipButton_->gameObject().activeSelf() != skippable) {
        skipButton_->gameObject().SetActive(skippable);
    }
    if (ringFill_) {
        ringFill_->SetFillAmount(static_cast<float>(secondsLeft() / countdown));
    }
    if (ringNumber_) {
        ringNumber_->SetText(std::to_string(static_cast<int>(std::ceil(secondsLeft()))));
    }
    if (caption_) {
        caption_->SetText(done ? rewardEarnedText_ : rewardInText_);
    }
    if (progressFill_) {
        progressFill_->SetFillAmount(static_cast<float>(std::min(1.0, elapsed_ / countdown)));
    }
}

// The common end for closing, skipping and outside removal. The first call wins and later ones do
// nothing, which is how the callback runs at most once.
void RewardedAdView::Finish(bool rewardEarned, bool removeView) {
    if (finished_) {
        return;
    }
    // Set before the destroy and the callback, since either may lead back here through OnDestroy;
    // otherwise an earned reward could be followed by a second report without one.
    finished_ = true;
    // Moved into a local so that the call below needs nothing from the view. The member is then
    // cleared explicitly, because a moved-from function has no specified content.
    Finished onFinished = std::move(onFinished_);
    onFinished_ = nullptr;
    if (removeView) {
        GameObject::Destroy(gameObject());
    }
    if (onFinished) {
        onFinished(rewardEarned);
    }
}

void RewardedAdView::Abandon() {
    // Marking the view finished first makes the Finish call in OnDestroy return at once, so nobody
    // is told of a result.
    finished_ = true;
    onFinished_ = nullptr;
    GameObject::Destroy(gameObject());
}

// After a close, a skip or Abandon this changes nothing. Otherwise the object is already going
// away, so Finish is told not to destroy it again.
void RewardedAdView::OnDestroy() {
    // Removed from outside (the runtime closing): the ad was closed without a reward.
    Finish(false, false);
}

}  // namespace velmora
