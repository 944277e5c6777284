// The promotion carousel. Sections: the game's promotions; the lifecycle; the slides and the
// dots; the tap; the build.
#include "garage/MainScenePromotionView.h"

#include <cstddef>  // std::size_t
#include <string>
#include <string_view>
#include <utility>  // std::swap

#include "garage/AllVehicles.h"
#include "garage/CarSelectionMenu.h"
#include "garage/PromotionCards.h"
#include "openworld/VehicleSpawner.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Transform.h"
#include "platform/text/TextCase.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/TranslatedText.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/ViewKit.h"

using QUARVEN::UISystem::UIManager;
using QUARVEN::UISystem::UIScreen;
using velmora::Color;
using velmora::Ref;
using velmora::TweenLibrary;
using velmora::Vector2;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Text;

namespace {

constexpr std::string_view VIEW = "MainMenuPromotion";

// The promoted cars: the two special cars every player owns, and two cars for gold. Each card
// has an accent of its own, chosen so that its car stands out on it.
struct Promotion {
    std::int32_t vehicleID;
    Color accent;
    std::string_view tagLine;
};
constexpr Promotion PROMOTIONS[] = {
    {30, {0.10F, 0.62F, 0.60F, 1.0F}, "A classic, and yours"},
    {31, {0.18F, 0.46F, 0.98F, 1.0F}, "Yours for every road"},
    {16, {0.93F, 0.27F, 0.32F, 1.0F}, "Pure super sport"},
    {7, {0.96F, 0.66F, 0.16F, 1.0F}, "Quiet luxury"},
};

Ref<MainScenePromotionView>& Registered() {
    static Ref<MainScenePromotionView> instance;
    return instance;
}

Vector2 AnchoredPosition(const Ref<Image>& image) {
    return image ? image->rectTransform().anchoredPosition() : Vector2{};
}

// Moves the image's anchored position to `to` over `seconds` with the carousel's ease.
velmora::Tween MoveTo(const Ref<Image>& image, Vector2 to, float seconds) {
    Ref<RectTransform> rect = image ? Ref<RectTransform>(image->rectTransform()) : nullptr;
    return TweenLibrary::To([rect] { return rect ? rect->anchoredPosition() : Vector2{}; },
                            [rect](Vector2 value) {
                                if (rect) {
                                    rect->SetAnchoredPosition(value);
                                }
                            },
                            to, seconds)
        .SetEase(velmora::Ease::InOutCubic)
        .SetTarget(rect);
}

}  // namespace

// --- The lifecycle -------------------------------------------------------------------------------

MainScenePromotionView* MainScenePromotionView::Instance() {
    return Registered().get();
}

void MainScenePromotionView::Awake() {
    Registered() = *this;
    dots_.clear();
    if (dotsParent) {
        for (int k = 0; k < dotsParent->childCount(); ++k) {
            dots_.emplace_back(dotsParent->GetChild(k)->gameObject().GetComponent<Image>());
        }
    }
    PlaceDots();
    wait_ = velmora::WaitForSeconds{slideViewDuration};
    // Which promotion is on show, for scripts.
    shownField_ = velmora::ScriptState::Publish("promotionVehicle", [this] {
        const auto at = static_cast<std::size_t>(currentPromotionIndex);
        return velmora::ScriptState::Value{at < promotedVehicles.size()
                                               ? static_cast<double>(promotedVehicles[at].vehicleID)
                                               : -1.0};
    });
}

void MainScenePromotionView::Start() {
    const int count = static_cast<int>(promotedVehicles.size());
    for (int i = 0; i < count; ++i) {
        const int j = velmora::Random::Range(0, count);
        std::swap(promotedVehicles[static_cast<std::size_t>(i)],
                  promotedVehicles[static_cast<std::size_t>(j)]);
    }
    ShowPromotion(imageMain, imageMainTexts, currentPromotionIndex);
    if (imageMain) {
        imageMain->gameObject().SetActive(true);
    }
    ClearPicture(image2, image2Texts);
    if (image2) {
        image2->gameObject().SetActive(false);
    }
}

void MainScenePromotionView::OnEnable() {
    StartRoutine(SlideRoutine());
}

void MainScenePromotionView::OnDestroy() {
    shownField_.Reset();
}

// --- The slides and the dots ---------------------------------------------------------------------

velmora::Routine MainScenePromotionView::SlideRoutine() {
    while (true) {
        co_await wait_;
        Slide();
        // The rest counts from the end of the slide: a card rests slideViewDuration in full.
        co_await velmora::WaitForSeconds{slideDuration};
    }
}

void MainScenePromotionView::Slide() {
    if (promotedVehicles.empty()) {
        return;
    }
    // A slide still under way ends where it was going before the next begins.
    mainSlide_.Kill(true);
    secondSlide_.Kill(true);
    const int previous = currentPromotionIndex;
    currentPromotionIndex = (currentPromotionIndex + 1) % static_cast<int>(promotedVehicles.size());
    ShowPromotion(imageMain, imageMainTexts, currentPromotionIndex);
    ShowPromotion(image2, image2Texts, previous);
    if (image2) {
        image2->gameObject().SetActive(true);
        image2->rectTransform().SetAnchoredPosition(IMAGE_REST);
    }
    if (imageMain) {
        imageMain->rectTransform().SetAnchoredPosition(
            {IMAGE_REST.x + SLIDE_DISTANCE, IMAGE_REST.y});
    }
    secondSlide_ = MoveTo(image2, {IMAGE_REST.x - SLIDE_DISTANCE, IMAGE_REST.y}, slideDuration);
    mainSlide_ = MoveTo(imageMain, IMAGE_REST, slideDuration).OnComplete([this] {
        ClearPicture(image2, image2Texts);
        if (image2) {
            image2->gameObject().SetActive(false);
        }
    });
    PlaceDots();
}

void MainScenePromotionView::PlaceDots() {
    for (const velmora::Tween& tween : dotTweens_) {
        tween.Kill();
    }
    dotTweens_.clear();
    for (std::size_t k = 0; k < dots_.size(); ++k) {
        const Ref<Image>& dot = dots_[k];
        if (!dot) {
            continue;
        }
        const int offset = static_cast<int>(k) - currentPromotionIndex;
        dot->SetColor(offset == 0 ? dotActiveColor : dotInActiveColor);
        const Vector2 at = AnchoredPosition(dot);
        dotTweens_.push_back(
            MoveTo(dot, {dotActivePositionX + static_cast<float>(offset) * DOT_SPACING, at.y},
                   DOT_MOVE_SECONDS));
    }
}

void MainScenePromotionView::ShowPromotion(const Ref<Image>& image, const CardTexts& texts,
                                           int index) const {
    const auto at = static_cast<std::size_t>(index);
    if (at >= promotedVehicles.size()) {
        return;
    }
    const PromotedVehicle& promoted = promotedVehicles[at];
    if (image) {
        image->SetSprite(promoted.sprite);
    }
    if (texts.name) {
        texts.name->SetText(
            velmora::ToUpper(AllVehicles::GetVehicleByID(promoted.vehicleID).vehicleName));
    }
    if (texts.tagLine) {
        // Written again at a language switch: the card may show it for seconds after one.
        QUARVEN::UISystem::TranslatedText::Set(*texts.tagLine, [term = promoted.tagLine] {
            return QUARVEN::UISystem::Translate(term);
        });
    }
}

void MainScenePromotionView::ClearPicture(const Ref<Image>& image, const CardTexts& texts) const {
    if (image) {
        image->SetSprite(nullptr);
    }
    if (texts.name) {
        texts.name->SetText("");
    }
    if (texts.tagLine) {
        QUARVEN::UISystem::TranslatedText::Set(*texts.tagLine, nullptr);
    }
}

// --- The tap -------------------------------------------------------------------------------------

void MainScenePromotionView::PromotionClicked() {
    const auto at = static_cast<std::size_t>(currentPromotionIndex);
    if (at >= promotedVehicles.size()) {
        velmora::Log::Warning("[MainScenePromotionView] no promotion on show");
        return;
    }
    VehicleSpawner::Instance().SpawnVehicle(promotedVehicles[at].vehicleID, true);
    if (UIManager* manager = UIManager::Instance()) {
        manager->OpenScreen(carSelectionScreen.get());
    }
    if (carSelectionMenu) {
        carSelectionMenu->SelectCarsCategory(SPECIAL_CARS_TAB);
    }
}

// --- The build -----------------------------------------------------------------------------------

MainScenePromotionView* MainScenePromotionView::Build(velmora::Transform& menuScreen,
                                                      CarSelectionMenu& carSelection) {
    const auto description = velmora::ui::ViewLibrary::Load(VIEW);
    velmora::GameObject* root = velmora::ui::ViewLibrary::Instantiate(VIEW, &menuScreen);
    if (!description || root == nullptr) {
        return nullptr;
    }
    velmora::ui::ViewBinding view(*root, *description);
    // The slides show only inside the view.
    root->AddComponent<velmora::ui::RectMask2D>();
    auto& promotion = root->AddComponent<MainScenePromotionView>();
    Ref<velmora::GameObject> dots;
    view.Bind("Promotion Image", promotion.imageMain)
        .Bind("Promotion Image/Name", promotion.imageMainTexts.name)
        .Bind("Promotion Image/Tag Line", promotion.imageMainTexts.tagLine)
        .Bind("Promotion Image 2", promotion.image2)
        .Bind("Promotion Image 2/Name", promotion.image2Texts.name)
        .Bind("Promotion Image 2/Tag Line", promotion.image2Texts.tagLine)
        .Bind("Dots", dots);
    if (dots) {
        promotion.dotsParent = dots->transform();
    }
    const auto& palette = velmora::ui::UiTheme::palette();
    promotion.dotActiveColor = palette.accent;
    promotion.dotInActiveColor = {palette.textMuted.r, palette.textMuted.g, palette.textMuted.b,
                                  0.45F};
    promotion.carSelectionMenu = carSelection;
    promotion.carSelectionScreen = carSelection.GetComponent<UIScreen>();
    for (const Promotion& entry : PROMOTIONS) {
        promotion.promotedVehicles.push_back(
            {PromotionCards::Draw(AllVehicles::GetVehicleByID(entry.vehicleID), entry.accent),
             entry.vehicleID, std::string(entry.tagLine)});
    }
    if (dots && dots->transform().childCount() != static_cast<int>(std::size(PROMOTIONS))) {
        velmora::Log::Warning("[MainScenePromotionView] " +
                              std::to_string(dots->transform().childCount()) + " dots for " +
                              std::to_string(std::size(PROMOTIONS)) + " promotions");
    }
    if (auto* button = view.Get<velmora::ui::Button>("Promotion Image")) {
        button->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
        MainScenePromotionView* self = &promotion;
        button->onClick.Add([self] { self->PromotionClicked(); });
    }
    return &promotion;
}
