// The bay's look and its parked timer.
#include "career/ParkTarget.h"

#include "career/ParkingTrigger.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

// Update reads the wheel count of the bound trigger each frame and derives from it the arrow's
// visibility, the colour and the length of the unbroken stay. Colours are written only when
// isGreen flips, not every frame. ParkingManager binds the trigger and polls SuccessfullyParked to
// move on.
void ParkTarget::Start() {
    timeInsideTrigger = 0.0F;
    Paint(defaultColor);
    if (arrow) {
        arrow->SetActive(true);
    }
    SuccessfullyParked = false;
    active = true;
    isGreen = false;
}

void ParkTarget::Update() {
    const int inside = WheelsInside();
    if (arrow) {
        if (inside == 0 && !arrow->activeSelf()) {
            arrow->SetActive(true);
        } else if (inside > 0 && arrow->activeSelf()) {
            arrow->SetActive(false);
        }
    }
    // Without an arrow this is false from the first update on, although Start sets it to true.
    active = arrow && arrow->activeSelf();

    if (inside >= WHEELS) {
        timeInsideTrigger += velmora::Time::deltaTime();
        if (!isGreen) {
            Paint(greenColor);
            isGreen = true;
        }
    } else {
        timeInsideTrigger = 0.0F;
        if (isGreen) {
            Paint(defaultColor);
            isGreen = false;
        }
    }
    if (timeInsideTrigger >= PARK_SECONDS) {
        SuccessfullyParked = true;
    }
}

// An unbound trigger counts as no wheels, which keeps the timer at zero and the bay in its default
// colour.
int ParkTarget::WheelsInside() const {
    return parkingTrigger ? parkingTrigger->WheelsInsideTriggerCount : 0;
}

void ParkTarget::Paint(const velmora::Color& color) {
    for (velmora::MeshRenderer* renderer : {parkingArea.get(), parkText.get()}) {
        if (renderer == nullptr) {
            continue;
        }
        if (const auto material = renderer->sharedMaterial()) {
            material->SetColor("_Color", {color.r, color.g, color.b, color.a});
        }
    }
}
