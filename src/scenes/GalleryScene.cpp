// Builds the widget gallery from content/ui/Gallery.json (a header, three columns: controls,
// texts and icons, a recycled list of a thousand rows) and gives it its demo behaviour: the
// sample values, a tap counter, the list's rows and looping tweens.
#include "scenes/GalleryScene.h"

#include <memory>  // std::make_shared
#include <string>
#include <string_view>

#include "core/GameLoader.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "scenes/LoadingViewRemover.h"

namespace velmora::scenes {

namespace {

using ui::Button;
using ui::CanvasGroup;
using ui::Image;
using ui::InputField;
using ui::Text;
using ui::UiFactory;
using ui::ViewBinding;

constexpr std::string_view SCREEN = "Gallery";

// The controls' sample state: a tap counter on the play button, a switch on, a slider part
// filled, fields that keep to a length (the age field to digits) and a dropdown's choices.
void BindControls(ViewBinding& view) {
    Ref<Button> play;
    Ref<Text> counter;
    Ref<ui::Toggle> toggle;
    Ref<ui::Slider> slider;
    Ref<InputField> nickname;
    Ref<InputField> age;
    Ref<ui::Dropdown> quality;
    view.Bind("PlayButton", play)
        .Bind("TapCount", counter)
        .Bind("FogToggle", toggle)
        .Bind("VolumeSlider", slider)
        .Bind("NicknameField", nickname)
        .Bind("AgeField", age)
        .Bind("QualityDropdown", quality);
    if (play) {
        auto taps = std::make_shared<int>(0);
        play->onClick.Add([counter, taps] {
            if (counter) {
                counter->SetText("TAPS: " + std::to_string(++*taps));
            }
        });
    }
    if (toggle) {
        toggle->SetIsOn(true);
    }
    if (slider) {
        slider->SetValue(0.65F);
    }
    if (nickname) {
        nickname->SetCharacterLimit(16);
    }
    if (age) {
        age->SetCharacterLimit(3);
        age->SetContentType(InputField::ContentType::IntegerNumber);
    }
    if (quality) {
        quality->AddOptions({"LOW", "MEDIUM", "HIGH"});
    }
}

constexpr int ListRows = 1000;
constexpr float RowHeight = 96.0F;

// A row of the list: a button whose label shows the row's number.
class GalleryRowCell final : public ui::RecyclingCellView {
public:
    // Set by the cell factory in BuildList and read by GalleryRows each time a row is shown, so
    // that the label is not searched for again.
    Ref<Text> label;
};

// The list's data: a thousand numbered rows of one height.
class GalleryRows final : public Component, public ui::IRecyclingScrollerDelegate {
public:
    int GetNumberOfCells(ui::RecyclingScroller&) override { return ListRows; }
    float GetCellViewSize(ui::RecyclingScroller&, int) override { return RowHeight; }
    ui::RecyclingCellView* GetCellView(ui::RecyclingScroller& scroller, int dataIndex,
                                       int) override {
        auto* cell = static_cast<GalleryRowCell*>(scroller.GetCellView("Row"));
        if (cell != nullptr && cell->label) {
            cell->label->SetText("ROW " + std::to_string(dataIndex + 1));
        }
        return cell;
    }
};

void BindList(ViewBinding& view) {
    Ref<ui::ScrollRect> scroll;
    view.Bind("RowList", scroll);
    if (!scroll) {
        return;
    }
    auto& scroller = scroll->gameObject().AddComponent<ui::RecyclingScroller>();
    scroller.spacing = 16.0F;
    scroller.padding = ui::RectOffset{16, 16, 16, 16};
    scroller.RegisterCellView("Row", [](Transform& parent) {
        Button& button = UiFactory::CreateButton("Row", parent, "");
        auto& cell = button.gameObject().AddComponent<GalleryRowCell>();
        cell.label = button.GetComponentInChildren<Text>(true);
        return &cell;
    });
    scroller.SetDelegate(&scroll->gameObject().AddComponent<GalleryRows>());
}

// Looping tweens on unscaled time: a spinning busy icon, a pulsing star and a breathing panel.
void BindTweens(ViewBinding& view) {
    Ref<Image> spinner;
    Ref<Image> star;
    Ref<CanvasGroup> glow;
    view.Bind("BusyIcon", spinner).Bind("PulseStar", star).Bind("Background/Glow", glow);
    if (spinner) {
        TweenLibrary::LocalRotate(spinner->transform(), {0, 0, -360}, 1.5F,
                                  RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .SetLoops(-1)
            .SetUpdate(true);
    }
    if (star) {
        TweenLibrary::Scale(star->transform(), 1.25F, 0.6F)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo)
            .SetUpdate(true);
    }
    if (!glow) {
        return;
    }
    TweenLibrary::To([glow] { return glow ? glow->alpha() : 0.0F; },
                     [glow](float alpha) {
                         if (glow) {
                             glow->SetAlpha(alpha);
                         }
                     },
                     0.2F, 1.2F)
        .SetTarget(glow)
        .SetEase(Ease::InOutQuad)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true);
}

}  // namespace

void BuildGalleryScene() {
    GameObject* root = ui::ViewLibrary::Instantiate(SCREEN, nullptr);
    const auto description = ui::ViewLibrary::Load(SCREEN);
    if (root == nullptr || !description) {
        return;
    }
    root->AddComponent<LoadingViewRemover>();
    ViewBinding view(*root, *description);
    // The screen framework's demo, reached the way the game changes scenes: behind the loading
    // view.
    Ref<Button> screens;
    view.Bind("ScreensButton", screens);
    if (screens) {
        screens->onClick.Add([] {
            const auto index = SceneManager::FindIndex("screens");
            GameLoader* loader = index ? GameLoader::Instantiate() : nullptr;
            if (loader != nullptr) {
                loader->LoadGameScene(*index);
            }
        });
    }
    BindControls(view);
    BindList(view);
    BindTweens(view);
}

}  // namespace velmora::scenes
