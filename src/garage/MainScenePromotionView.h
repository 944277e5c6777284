// MainScenePromotionView: the main menu's carousel of promoted cars. One card is on show; once it
// has rested slideViewDuration seconds the next slides in from the right over slideDuration, a
// row of dots slides so that the active one stays in place, and tapping the card puts its car on
// the garage stand and opens the car selection on its special-cars tab. The order is shuffled from
// the game's seeded random source when the view starts, so a run with the same seed shows the same
// order. The look is content/ui/MainMenuPromotion.json; each card's picture is drawn by
// PromotionCards, and its name and tag line are texts over it.
#pragma once

#include <cstdint>  // std::int32_t
#include <memory>   // std::shared_ptr
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"  // velmora::Color
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/ScriptState.h"
#include "platform/tween/Tween.h"

namespace velmora {
class Transform;
namespace ui {
class Image;
class Text;
struct Sprite;
}  // namespace ui
}  // namespace velmora

namespace QUARVEN::UISystem {
class UIScreen;
}  // namespace QUARVEN::UISystem

class CarSelectionMenu;

class MainScenePromotionView final : public velmora::Component {
public:
    struct PromotedVehicle {
        std::shared_ptr<const velmora::ui::Sprite> sprite;
        std::int32_t vehicleID = 0;
        // The card's tag line, a localisation term.
        std::string tagLine;
    };

    // The texts a picture carries: they slide with it and show its promotion.
    struct CardTexts {
        velmora::Ref<velmora::ui::Text> name;
        velmora::Ref<velmora::ui::Text> tagLine;
    };

    // Where the pictures rest, and how far to either side they slide.
    static constexpr velmora::Vector2 IMAGE_REST{0.0F, -80.0F};
    static constexpr float SLIDE_DISTANCE = 400.0F;
    static constexpr float DOT_SPACING = 20.0F;
    static constexpr float DOT_MOVE_SECONDS = 0.4F;
    // The car selection's tab of the special cars.
    static constexpr int SPECIAL_CARS_TAB = 0;

    // The view registered when it woke; null before and after.
    static MainScenePromotionView* Instance();

    // The view under the main menu's screen `menuScreen`, with the game's promotions, opening
    // `carSelection`'s screen. Built while the screen manager's object is inactive; null when its
    // description cannot be read.
    static MainScenePromotionView* Build(velmora::Transform& menuScreen,
                                         CarSelectionMenu& carSelection);

    // Set in the scene.
    std::vector<PromotedVehicle> promotedVehicles;
    int currentPromotionIndex = 0;
    float slideDuration = 0.5F;
    float slideViewDuration = 2.0F;
    velmora::Ref<velmora::ui::Image> imageMain;
    velmora::Ref<velmora::ui::Image> image2;
    CardTexts imageMainTexts;
    CardTexts image2Texts;
    velmora::Ref<velmora::Transform> dotsParent;
    float dotActivePositionX = 190.0F;
    velmora::Color dotActiveColor{1.0F, 1.0F, 1.0F, 1.0F};
    velmora::Color dotInActiveColor{1.0F, 1.0F, 1.0F, 0.35F};
    velmora::Ref<QUARVEN::UISystem::UIScreen> carSelectionScreen;
    velmora::Ref<CarSelectionMenu> carSelectionMenu;

    // The picture's button: the promotion on show takes the stand and the car selection opens.
    void PromotionClicked();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    velmora::Routine SlideRoutine();
    void Slide();
    void PlaceDots();
    void ShowPromotion(const velmora::Ref<velmora::ui::Image>& image, const CardTexts& texts,
                       int index) const;
    void ClearPicture(const velmora::Ref<velmora::ui::Image>& image, const CardTexts& texts) const;

    std::vector<velmora::Ref<velmora::ui::Image>> dots_;
    std::vector<velmora::Tween> dotTweens_;
    velmora::Tween mainSlide_;
    velmora::Tween secondSlide_;
    velmora::WaitForSeconds wait_{2.0};
    velmora::ScriptState::Token shownField_;
};
