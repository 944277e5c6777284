// OptionSelector: wrapping or stopping at the ends, the title, and the dimming of the buttons.
#include "ui/widgets/OptionSelector.h"

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace QUARVEN::UISystem {

namespace {

// Steps a selected index through a list of terms. Both buttons and outside callers go through
// SelectOption, which settles the index, then updates the title, the stored index, the listener
// and finally the buttons. Nothing is selected on enabling, so the title and the dimming stay as
// the view set them until the first call.
constexpr float DIMMED_ALPHA = 0.3F;

// Changes only the alpha so that each image keeps its own colour.
void SetImageAlpha(velmora::ui::Image* image, float alpha) {
    if (image != nullptr) {
        velmora::Color color = image->color();
        color.a = alpha;
        image->SetColor(color);
    }
}

}  // namespace

void OptionSelector::OnEnable() {
    if (leftButton) {
        leftSubscription_ = leftButton->onClick.Subscribe([this] { OnLeftButtonClicked(); });
    }
    if (rightButton) {
        rightSubscription_ = rightButton->onClick.Subscribe([this] { OnRightButtonClicked(); });
    }
}

void OptionSelector::OnDisable() {
    leftSubscription_.Reset();
    rightSubscription_.Reset();
}

void OptionSelector::SelectOption(int index, bool notify) {
    const int count = static_cast<int>(options.size());
    if (count == 0) {
        velmora::Log::Warning("[OptionSelector] no options to select on " + gameObject().name);
        return;
    }
    if (index < 0) {
        if (!loopOptions) {
            return;
        }
        // Any index past an end lands on the opposite end rather than being taken modulo the
        // count: with 4 options, -1 and -3 both give 3, while 4 and 9 give 0.
        index = count - 1;
    } else if (index >= count) {
        if (!loopOptions) {
            return;
        }
        index = 0;
    }
    if (title) {
        title->SetText(velmora::LocalizationService::Instance().GetTranslation(options[index]));
    }
    // Stored before the callback so that a listener reading it sees the new choice.
    selectedOptionIndex = index;
    if (notify && onOptionSelected) {
        onOptionSelected(index);
    }
    if (!loopOptions) {
        CheckButtons();
    }
}

void OptionSelector::OnLeftButtonClicked() {
    // From the unchosen -1 this asks for -2, which is ignored without looping and picks the last
    // option with it; the right button asks for 0.
    SelectOption(selectedOptionIndex - 1, true);
}

void OptionSelector::OnRightButtonClicked() {
    SelectOption(selectedOptionIndex + 1, true);
}

void OptionSelector::CheckButtons() {
    // With a single option both ends are true and both buttons lock. The cast keeps the
    // subtraction signed, so an empty list gives -1.
    const bool atLast = selectedOptionIndex == static_cast<int>(options.size()) - 1;
    const bool atFirst = selectedOptionIndex == 0;
    if (rightButton) {
        rightButton->SetInteractable(!atLast);
    }
    SetImageAlpha(rightButtonImage.get(), atLast ? DIMMED_ALPHA : 1.0F);
    if (leftButton) {
        leftButton->SetInteractable(!atFirst);
    }
    SetImageAlpha(leftButtonImage.get(), atFirst ? DIMMED_ALPHA : 1.0F);
}

}  // namespace QUARVEN::UISystem
