// The rewarded ad's full-screen view: built from the interface factory and theme (the sky and
// the glow are drawn into small sprites once), animated every frame on unscaled time.
//
// Sections: constants, sprites, placement helpers, the car, building, the frame.
#include "platform/services/RewardedAdView.h"

#include <algorithm>  // std::clamp, std::min, std::max
#include <cmath>      // std::ceil, std::fmod
#include <memory>     // std::shared_ptr
#include <string>
#include <string_view>
#include <utility>    // std::move

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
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

namespace velmora {

namespace {

using ui::Button;
using ui::RectTransform;
using ui::Sprite;
using ui::TextAnchor;
using ui::UiFactory;
using ui::UiTheme;

// The house ad's night road, top to bottom of the sky, and the asphalt.
constexpr Color SKY_TOP{0.086F, 0.157F, 0.380F, 1.0F};
constexpr Color SKY_BOTTOM{0.016F, 0.031F, 0.094F, 1.0F};
constexpr Color ASPHALT{0.067F, 0.082F, 0.149F, 1.0F};
constexpr Color GLASS{0.047F, 0.071F, 0.149F, 0.95F};
constexpr Color TYRE{0.035F, 0.039F, 0.055F, 1.0F};
constexpr Color TAIL_LAMP{0.95F, 0.15F, 0.18F, 1.0F};

// The car drives in from the left edge and settles in the middle in this long; the road keeps
// running under it, as if the camera followed it.
constexpr double CAR_ENTRY_SECONDS = 1.2;
// Also sets the wheel spin: 900 units a second over a radius of 56 is about 16 radians, or some
// 921 degrees, a second.
constexpr float ROAD_SPEED = 900.0F;      // canvas units per second
// Serves both as the gap at which Build lays the dashes and as the wrap length in Refresh. The two
// must stay equal, or the lane jumps at each wrap.
constexpr float DASH_SPACING = 240.0F;
// Sizes the tyres and turns road distance into wheel rotation, so a wheel of another size still
// rolls without slipping.
constexpr float WHEEL_RADIUS = 56.0F;
// The fade runs from 0.6 s to 1.2 s and so ends together with the car's entry; changing one timing
// breaks that match.
constexpr double HEADLINE_FADE_START = 0.6;
constexpr double HEADLINE_FADE_SECONDS = 0.6;
constexpr float RING_SIZE = 132.0F;
constexpr float EDGE_MARGIN = 48.0F;
constexpr float PROGRESS_HEIGHT = 10.0F;

// --- Sprites ---

std::shared_ptr<const Sprite> SkySprite() {
    return ui::DrawnSprites::VerticalGradient("RewardedAdSky", SKY_TOP, SKY_BOTTOM);
}

// Small: it is only ever stretched soft over the stage and under the car.
std::shared_ptr<const Sprite> GlowSprite() {
    return ui::DrawnSprites::SoftGlow(96);
}

// --- Placement helpers (canvas units, y up) ---

// Places a rect by its centre, offset from an anchor point of its parent.
RectTransform& Place(RectTransform& rect, Vector2 anchor, float x, float y, float width, float height) {
    // With both anchors on one point the size delta is the rect's full size, not an addition to
    // the parent's size.
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition({x, y});
    rect.SetSizeDelta({width, height});
    return rect;
}

RectTransform& Centre(RectTransform& rect, float x, float y, float width, float height) {
    return Place(rect, {0.5F, 0.5F}, x, y, width, height);
}

// A band across the parent's whole width, centred `y` above its middle.
RectTransform& Band(RectTransform& rect, float y, float height) {
    // The anchors span the parent's width, so a horizontal size delta of zero means exactly that
    // width on any canvas.
    rect.SetAnchors({0.0F, 0.5F}, {1.0F, 0.5F});
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition({0.0F, y});
    rect.SetSizeDelta({0.0F, height});
    return rect;
}

ui::Image& Shape(Transform& parent, const std::string& name, Color color, float x, float y, float width, float height) {
    ui::Image& shape = UiFactory::CreateImage(name, parent, color);
    // Decoration must not take pointers; a caller that needs a clickable shape turns this back on,
    // as the close button does.
    shape.raycastTarget = false;
    Centre(shape.rectTransform(), x, y, width, height);
    return shape;
}

ui::Image& Panel(Transform& parent, const std::string& name, Color color, float x, float y, float width, float height) {
    ui::Image& panel = UiFactory::CreatePanel(name, parent, color);
    panel.raycastTarget = false;
    Centre(panel.rectTransform(), x, y, width, height);
    return panel;
}

ui::Image& Disc(Transform& parent, const std::string& name, Color color, float x, float y, float diameter) {
    ui::Image& disc = Shape(parent, name, color, x, y, diameter, diameter);
    disc.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    return disc;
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

// --- The car: a low sports coupe seen from the side, nose to the right ---

RectTransform& BuildCar(Transform& parent, Color paint, Ref<Transform> (&wheels)[2]) {
    // The parts are added from back to front, so the order matters: the body, reaching from -58 to
    // 22, covers the lower part of the cabin, which starts at -16.
    RectTransform& car = UiFactory::CreateRect("Car", parent);
    Centre(car, 0.0F, 0.0F, 560.0F, 200.0F);
    Transform& at = car.transform();
    ui::Image& shadow = Shape(at, "Shadow", WithAlpha(TYRE, 0.8F), 0.0F, -80.0F, 640.0F, 70.0F);
    shadow.SetSprite(GlowSprite());
    Panel(at, "Cabin", Shade(paint, 0.86F), -50.0F, 26.0F, 270.0F, 84.0F);
    Panel(at, "Windows", GLASS, -46.0F, 32.0F, 226.0F, 50.0F);
    Shape(at, "Pillar", Shade(paint, 0.86F), -30.0F, 32.0F, 12.0F, 50.0F);
    Panel(at, "Body", paint, 0.0F, -18.0F, 560.0F, 80.0F);
    Shape(at, "Stripe", WithAlpha(UiTheme::palette().accent, 0.9F), 10.0F, -6.0F, 470.0F, 8.0F);
    Panel(at, "Headlamp", WithAlpha(UiTheme::palette().text, 0.95F), 262.0F, 2.0F, 30.0F, 18.0F);
    Panel(at, "TailLamp", TAIL_LAMP, -266.0F, 4.0F, 22.0F, 22.0F);
    const float wheelX[2] = {-170.0F, 178.0F};
    for (int i = 0; i < 2; ++i) {
        const std::string side = i == 0 ? "Rear" : "Front";
        // The arch is 16 wider than the tyre and sits 8 higher, so both end at -114 at the bottom
        // and the dark edge shows above and beside the tyre.
        Disc(at, side + "Arch", Shade(paint, 0.45F), wheelX[i], -50.0F, WHEEL_RADIUS * 2.0F + 16.0F);
        ui::Image& tyre = Disc(at, side + "Wheel", TYRE, wheelX[i], -58.0F, WHEEL_RADIUS * 2.0F);
        // The rim and spokes are children of the tyre, so turning the tyre's transform turns them
        // with it.
        Disc(tyre.transform(), "Rim", UiTheme::palette().textMuted, 0.0F, 0.0F, WHEEL_RADIUS * 1.15F);
        for (int spoke = 0; spoke < 2; ++spoke) {
            ui::Image& bar = Shape(tyre.transform(), "Spoke" + std::to_string(spoke), Shade(TYRE, 2.5F), 0.0F, 0.0F,
                                   WHEEL_RADIUS * 1.1F, 12.0F);
            // Two bars at right angles make a cross; on a plain round disc the rotation would not
            // be visible.
            bar.transform().SetLocalEulerAngles({0.0F, 0.0F, spoke == 0 ? 0.0F : 90.0F});
        }
        // Refresh spins these transforms. The arch is not among them, since it belongs to the body
        // and must stay still.
        wheels[i] = &tyre.transform();
    }
    return car;
}

}  // namespace

// --- Building ---

RewardedAdView& RewardedAdView::Open(const Options& options, Finished onFinished) {
    // The view is a component of the canvas's own object, so destroying that object removes the
    // whole ad.
    ui::Canvas& canvas = UiFactory::CreateCanvas(OBJECT_NAME, SORTING_ORDER);
    GameObject::DontDestroyOnLoad(canvas.gameObject());
    auto& view = canvas.gameObject().AddComponent<RewardedAdView>();
    // Options and callback have to be in place before Build, which reads the car's paint and name
    // and ends with a Refresh that uses the countdown times.
    view.options_ = options;
    view.onFinished_ = std::move(onFinished);
    view.Build();
    return view;
}

// Creates the widgets once and keeps references to those that change; Refresh then drives them.
// What is created later lies over what came before, so the backdrop is first and the controls
// follow the artwork.
void RewardedAdView::Build() {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& type = UiTheme::type();
    Transform& root = transform();

    // The backdrop takes every pointer, so nothing under the ad reacts while it shows.
    ui::Image& sky = UiFactory::CreateImage("Backdrop", root, Color::White);
    sky.SetSprite(SkySprite());
    sky.rectTransform().Stretch();

    RectTransform& art = UiFactory::CreateRect("HouseAd", root);
    art.Stretch();
    Transform& stage = art.transform();
    ui::Image& glow = Shape(stage, "Glow", WithAlpha(palette.accent, 0.30F), 0.0F, -10.0F, 1300.0F, 560.0F);
    glow.SetSprite(GlowSprite());
    ui::Image& road = UiFactory::CreateImage("Road", stage, ASPHALT);
    road.raycastTarget = false;
    Band(road.rectTransform(), -120.0F, 230.0F);
    // These are the road's two edges: its centre at -120 plus and minus half its height of 230.
    for (const float kerb : {-5.0F, -235.0F}) {
        ui::Image& line = UiFactory::CreateImage("Kerb", stage, WithAlpha(palette.textMuted, 0.4F));
        line.raycastTarget = false;
        Band(line.rectTransform(), kerb, 6.0F);
    }
    RectTransform& lane = UiFactory::CreateRect("Lane", stage);
    Centre(lane, 0.0F, -150.0F, 0.0F, 12.0F);
    // 21 dashes reach from -2400 to 2400. Refresh shifts the lane left by less than 240, so the
    // right end still extends beyond 2200 from the middle, well past the 960 of a canvas 1920
    // wide.
    for (int i = -10; i <= 10; ++i) {
        Panel(lane.transform(), "Dash", WithAlpha(palette.warning, 0.8F), static_cast<float>(i) * DASH_SPACING, 0.0F,
              120.0F, 12.0F);
    }
    lane_ = &lane;
    car_ = &BuildCar(stage, options_.carPaint, wheels_);
    // Refresh sets the same height each frame, so a change here has to be made there as well.
    car_->SetAnchoredPosition({0.0F, -20.0F});

    ui::Text& brand = UiFactory::CreateText("Brand", stage, "VELMORA", type.display);
    brand.SetFontStyle(ui::Text::FontStyle::Bold);
    Band(brand.rectTransform(), 300.0F, 140.0F);
    ui::Text& headline = UiFactory::CreateText("Headline", stage, Label("Unlock the {car} in the garage", options_.carName),
                                               type.heading);
    headline.SetFontStyle(ui::Text::FontStyle::Bold);
    // Translations and car names differ in length; best fit lets a long line shrink from heading
    // size down to title size.
    headline.SetResizeTextForBestFit(true);
    headline.SetResizeTextMinSize(type.title);
    headline.SetResizeTextMaxSize(type.heading);
    Band(headline.rectTransform(), -302.0F, 90.0F);
    headline_ = &headline;
    ui::Text& tagline = UiFactory::CreateText("Tagline", stage, Label("Park it. Drive it. Own the city."), type.title);
    tagline.SetColor(palette.textMuted);
    Band(tagline.rectTransform(), -374.0F, 60.0F);
    tagline_ = &tagline;

    ui::Image& badge = UiFactory::CreatePanel("AdBadge", root, palette.warning);
    badge.raycastTarget = false;
    ui::Text& badgeText = UiFactory::CreateText("Text", badge.transform(), Label("Ad"), type.caption);
    badgeText.SetColor(palette.textOnAccent);
    badgeText.SetFontStyle(ui::Text::FontStyle::Bold);
    badgeText.SetHorizontalOverflow(ui::Text::HorizontalWrapMode::Overflow);
    badgeText.rectTransform().Stretch();
    // As wide as the word needs: "AD" in one language, "WERBUNG" in another.
    const float badgeWidth = std::max(120.0F, badgeText.MeasureWidth(badgeText.text()) + 48.0F);
    // The pivot is the centre, so half the width is added to keep the left edge at the margin
    // however wide the badge grows. Vertically it shares the ring's centre line.
    Place(badge.rectTransform(), {0.0F, 1.0F}, EDGE_MARGIN + badgeWidth / 2.0F, -EDGE_MARGIN - RING_SIZE / 2.0F, badgeWidth,
          60.0F);

    // The countdown ring: a track, a radial fill of the time left, a hole and the seconds.
    const Vector2 topRight{1.0F, 1.0F};
    // Half the ring is added to the margin because Place works from the centre: -48 - 66 = -114
    // leaves 48 free at the edge.
    const float ringX = -EDGE_MARGIN - RING_SIZE / 2.0F;
    const float ringY = -EDGE_MARGIN - RING_SIZE / 2.0F;
    RectTransform& ring = UiFactory::CreateRect("Countdown", root);
    Place(ring, topRight, ringX, ringY, RING_SIZE, RING_SIZE);
    ringFill_ = &UiFactory::AddProgressRing(ring, RING_SIZE, 14.0F, palette.surfaceRaised, palette.accent,
                                            palette.background);
    ui::Text& number = UiFactory::CreateText("Seconds", ring.transform(), "", type.title);
    number.SetFontStyle(ui::Text::FontStyle::Bold);
    number.rectTransform().Stretch();
    ringNumber_ = &number;
    // Kept as the whole object, so that track, fill and number disappear together when the close
    // button takes their place.
    ring_ = &ring.gameObject();

    ui::Image& closeDisc = Disc(root, "CloseButton", palette.text, 0.0F, 0.0F, RING_SIZE);
    // Disc builds on Shape, which switches pointer input off; a button needs it on.
    closeDisc.raycastTarget = true;
    // Takes exactly the ring's rect, since Refresh shows one or the other and the close button
    // should appear where the player was already looking.
    Place(closeDisc.rectTransform(), topRight, ringX, ringY, RING_SIZE, RING_SIZE);
    Button& close = closeDisc.gameObject().AddComponent<Button>();
    close.SetTargetGraphic(&closeDisc);
    ui::Image& cross = Shape(closeDisc.transform(), "Icon", palette.textOnAccent, 0.0F, 0.0F, 64.0F, 64.0F);
    cross.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Close));
    // Can report the reward without a check of its own, because Refresh keeps this button inactive
    // until the countdown has ended.
    close.onClick.Add([this] { Finish(true, true); });
    closeButton_ = &close;
    close.gameObject().SetActive(false);

    ui::Text& caption = UiFactory::CreateText("Caption", root, "", type.body, TextAnchor::MiddleRight);
    caption.SetFontStyle(ui::Text::FontStyle::Bold);
    caption.SetHorizontalOverflow(ui::Text::HorizontalWrapMode::Overflow);
    // The right edge lands 24 to the left of the ring: centre -504 plus 300 is -204, and the ring
    // starts at -180. Right alignment with overflow lets longer text grow away from the ring.
    Place(caption.rectTransform(), topRight, ringX - RING_SIZE / 2.0F - 24.0F - 300.0F, ringY, 600.0F, 64.0F);
    caption_ = &caption;
    // Translated once here because Refresh picks between the two each frame; a language change
    // while the ad shows does not reach them.
    rewardInText_ = Label("Reward in");
    rewardEarnedText_ = Label("Reward earned");

    Button& skip = UiFactory::CreateButton("SkipButton", root, Label("Skip, no reward"));
    if (auto* background = skip.GetComponent<ui::Image>()) {
        background->SetColor(WithAlpha(palette.surfaceRaised, 0.92F));
    }
    if (auto* label = skip.GetComponentInChildren<ui::Text>()) {
        label->SetColor(palette.text);
        label->SetResizeTextForBestFit(true);
        label->SetResizeTextMinSize(20);
        label->SetResizeTextMaxSize(type.caption);
    }
    // Right edge at the margin, and lower edge at 58, which is the margin above the progress bar's
    // height of 10.
    Place(*skip.GetComponent<RectTransform>(), {1.0F, 0.0F}, -EDGE_MARGIN - 230.0F,
          EDGE_MARGIN + PROGRESS_HEIGHT + 36.0F, 460.0F, 72.0F);
    skip.onClick.Add([this] { Finish(false, true); });
    skipButton_ = &skip;
    skip.gameObject().SetActive(false);

    // How far the ad has played, along the bottom edge as a video player shows it.
    ui::Image& track = UiFactory::CreateImage("ProgressTrack", root, WithAlpha(palette.text, 0.18F));
    track.raycastTarget = false;
    RectTransform& trackRect = track.rectTransform();
    trackRect.SetAnchors({0.0F, 0.0F}, {1.0F, 0.0F});
    trackRect.SetPivot({0.5F, 0.0F});
    trackRect.SetAnchoredPosition({0.0F, 0.0F});
    trackRect.SetSizeDelta({0.0F, PROGRESS_HEIGHT});
    ui::Image& progress = UiFactory::CreateImage("ProgressFill", track.transform(), palette.warning);
    progress.raycastTarget = false;
    progress.rectTransform().Stretch();
    progress.SetType(ui::Image::Type::Filled);
    progress.SetFillMethod(ui::Image::FillMethod::Horizontal);
    progress.SetFillOrigin(ui::Image::FillOrigin::Left);
    progressFill_ = &progress;

    // Sets texts, fills and visibility for time zero, so the first picture is right before any
    // Update has run.
    Refresh();
}

// --- The frame ---

double RewardedAdView::secondsLeft() const {
    // Stops at zero because the elapsed time keeps growing after the countdown until the player
    // closes the view.
    return std::max(0.0, options_.countdownSeconds - elapsed_);
}

void RewardedAdView::Update() {
    // Once finished, the clock stands still and nothing is redrawn, even if an update arrives
    // before the object is gone.
    if (finished_) {
        return;
    }
    elapsed_ += Time::unscaledDeltaTime();
    Refresh();
}

// Derives the whole picture from the elapsed time and keeps no animation state of its own, so it
// can be called at any moment after the widgets exist.
void RewardedAdView::Refresh() {
    const float t = static_cast<float>(elapsed_);
    // The lower bound keeps the two divisions below defined when the countdown is zero.
    const double countdown = std::max(options_.countdownSeconds, 0.001);

    if (car_) {
        const float entry = std::clamp(t / static_cast<float>(CAR_ENTRY_SECONDS), 0.0F, 1.0F);
        // A cubic ease-out: fast at first, then settling. At 0.6 s the entry is 0.5 and the eased
        // value 0.875, so an eighth of the way is left.
        const float eased = 1.0F - (1.0F - entry) * (1.0F - entry) * (1.0F - entry);
        // Half the canvas puts the car's centre on the left edge, and 400 more hides it fully, as
        // its shadow reaches 320 from the centre. A canvas 1920 wide starts it at -1360.
        const float start = -(car_->rootCanvas() != nullptr ? car_->rootCanvas()->canvasSize().x : 1920.0F) / 2.0F - 400.0F;
        car_->SetAnchoredPosition({start * (1.0F - eased), -20.0F});
    }
    const float travelled = t * ROAD_SPEED;
    if (lane_) {
        // The dashes are alike and one spacing apart, so wrapping at that distance is invisible.
        // After one second 900 units leave a shift of 180.
        lane_->SetAnchoredPosition({-std::fmod(travelled, DASH_SPACING), -150.0F});
    }
    constexpr float DEGREES_PER_RADIAN = 57.29578F;
    for (const Ref<Transform>& wheel : wheels_) {
        if (wheel) {
            // Distance over radius gives radians. The sign is negative because wheels turn
            // clockwise on a car heading right.
            wheel->SetLocalEulerAngles({0.0F, 0.0F, -std::fmod(travelled / WHEEL_RADIUS * DEGREES_PER_RADIAN, 360.0F)});
        }
    }
    // Clamping holds the text invisible before the start and opaque after the end; at 0.9 s it is
    // half faded in.
    const float fade = std::clamp(static_cast<float>((elapsed_ - HEADLINE_FADE_START) / HEADLINE_FADE_SECONDS), 0.0F, 1.0F);
    if (headline_) {
        headline_->SetColor(WithAlpha(UiTheme::palette().text, fade));
    }
    if (tagline_) {
        tagline_->SetColor(WithAlpha(UiTheme::palette().textMuted, fade));
    }

    const bool done = rewardAvailable();
    // The ring should be active exactly while the reward is not yet due, so equality means it is
    // out of step. The state is set just on a change, here and for the two buttons.
    if (ring_ && ring_->activeSelf() == done) {
        ring_->SetActive(!done);
    }
    if (closeButton_ && closeButton_->gameObject().activeSelf() != done) {
        closeButton_->gameObject().SetActive(done);
    }
    // Skipping is offered between the two times, from 2 s to 5 s by default. If the skip time is
    // not before the countdown's end, the button stays hidden.
    const bool skippable = !done && elapsed_ >= options_.skipAfterSeconds;
    if (skipButton_ && skipButton_->gameObject().activeSelf() != skippable) {
        skipButton_->gameObject().SetActive(skippable);
    }
    if (ringFill_) {
        ringFill_->SetFillAmount(static_cast<float>(secondsLeft() / countdown));
    }
    if (ringNumber_) {
        // Rounded up, so 4.2 s left reads 5, and the number is at least 1 for as long as the ring
        // is visible.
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
