// The garage camera's frame: the movement timer, pinch and wheel zoom, the one-finger orbit with
// its pitch limits, and the easing of rotation and distance by a fixed share per frame.
#include "garage/GarageCamera.h"

#include <algorithm>  // std::max
#include <cmath>      // std::fabs
#include <vector>

#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

using velmora::Input;
using velmora::Mathf;
using velmora::Quaternion;
using velmora::Time;
using velmora::Vector2;
using velmora::Vector3;

namespace {

// Normalised linear interpolation along the shorter arc, `t` clamped to 0..1.
Quaternion NormalisedLerp(const Quaternion& from, const Quaternion& to, float t) {
    const float k = Mathf::Clamp01(t);
    const float sign = Quaternion::Dot(from, to) < 0.0F ? -1.0F : 1.0F;
    const Quaternion mixed{from.x + (sign * to.x - from.x) * k, from.y + (sign * to.y - from.y) * k,
                           from.z + (sign * to.z - from.z) * k,
                           from.w + (sign * to.w - from.w) * k};
    return mixed.Normalized();
}

// The touch positions and the orbit read screen y upwards, as the player sees a drag up; the
// input module counts pixels from the top.
float UpwardDelta(const velmora::Touch& touch) {
    return -touch.deltaPosition.y;
}

}  // namespace

// --- Drag surface ---

const CameraDragController& CameraDragController::Instance() {
    static const CameraDragController neverPressed;
    const CameraDragController* live = instance.get();
    return live != nullptr ? *live : neverPressed;
}

void CameraDragController::Awake() {
    instance = velmora::Ref<CameraDragController>(this);
}

// A surface hidden mid-drag gets no end of the drag: it must not leave the camera moving.
void CameraDragController::OnDisable() {
    isPressing = false;
}

void CameraDragController::OnDestroy() {
    if (instance.get() == this) {
        instance.Reset();
    }
}

void CameraDragController::OnDrag(velmora::ui::PointerEventData&) {
    isPressing = true;
}

void CameraDragController::OnEndDrag(velmora::ui::PointerEventData&) {
    isPressing = false;
}

float CameraDragController::ScrollOverSurface() const {
    const float notches = Input::scrollDelta().y;
    if (notches == 0.0F || instance.get() != this || !isActiveAndEnabled() ||
        velmora::ui::EventSystem::current == nullptr) {
        return 0.0F;
    }
    const auto hits = velmora::ui::EventSystem::current->RaycastAll(Input::scrollPosition());
    if (hits.empty() || !hits.front().gameObject) {
        return 0.0F;
    }
    const velmora::Transform& hit = hits.front().gameObject->transform();
    return &hit == &transform() || hit.IsChildOf(transform()) ? notches : 0.0F;
}

// --- Camera ---

void GarageCamera::Awake() {
    instance = velmora::Ref<GarageCamera>(this);
}

void GarageCamera::Start() {
    Init();
    initialised_ = true;
}

// The first enabling comes before the scene has set the target; Start initialises then.
void GarageCamera::OnEnable() {
    if (initialised_) {
        Init();
    }
}

void GarageCamera::OnDestroy() {
    if (instance.get() == this) {
        instance.Reset();
    }
}

void GarageCamera::Init() {
    velmora::Transform& self = transform();
    if (!target) {
        velmora::GameObject& made = velmora::GameObject::Create("Cam Target");
        made.transform().SetPosition(self.position() + self.forward() * distance);
        target = made.transform();
    }
    distance = Vector3::Distance(self.position(), target->position());
    currentDistance = distance;
    desiredDistance = distance;
    position = self.position();
    rotation = self.rotation();
    currentRotation = rotation;
    desiredRotation = rotation;
    xDeg = Vector3::Angle(Vector3::Right, self.right());
    yDeg = Vector3::Angle(Vector3::Up, self.up());
}

void GarageCamera::LateUpdate() {
    if (!target) {
        return;
    }
    const CameraDragController& surface = CameraDragController::Instance();
    const bool pressed = surface.isPressing;
    const float wheel = surface.ScrollOverSurface();
    if (pressed || wheel != 0.0F) {
        timerResetTime = MOVE_SECONDS;
    }
    if (pressed || timerResetTime > 0.0F) {
        timerResetTime = std::max(0.0F, timerResetTime - Time::deltaTime());
    }
    velmora::Transform& self = transform();
    if (timerResetTime == 0.0F || !isMoveAllowed) {
        self.LookAt(target->position());
        return;
    }

    // The easing advances by a fixed share each frame, whatever the frame rate.
    const float step = Time::fixedDeltaTime();
    const std::vector<velmora::Touch>& touches = Input::touches();
    if (touches.size() == 2 && pressed) {
        const velmora::Touch& t0 = touches[0];
        const velmora::Touch& t1 = touches[1];
        const float previous =
            Vector2::Distance(t0.position - t0.deltaPosition, t1.position - t1.deltaPosition);
        const float now = Vector2::Distance(t0.position, t1.position);
        // Spreading the fingers brings the camera closer, in proportion to its distance.
        desiredDistance +=
            (previous - now) * step * zoomRate * 0.0025F * std::fabs(desiredDistance);
    }
    desiredDistance -= wheel * zoomRate * WHEEL_ZOOM_PER_NOTCH * std::fabs(desiredDistance);
    if (touches.size() == 1 && touches[0].phase == velmora::TouchPhase::Moved && pressed) {
        xDeg += touches[0].deltaPosition.x * xSpeed * 0.002F;
        yDeg -= UpwardDelta(touches[0]) * ySpeed * 0.002F;
        if (yDeg < -360.0F) {
            yDeg += 360.0F;
        }
        if (yDeg > 360.0F) {
            yDeg -= 360.0F;
        }
        yDeg = Mathf::Clamp(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    }

    desiredRotation = Quaternion::Euler(yDeg, xDeg, 0.0F);
    currentRotation = self.rotation();
    rotation = NormalisedLerp(currentRotation, desiredRotation, step * zoomDampening);
    self.SetRotation(rotation);

    desiredDistance = Mathf::Clamp(desiredDistance, minDistance, maxDistance);
    currentDistance = Mathf::Lerp(currentDistance, desiredDistance, step * zoomDampening);

    position = target->position() - rotation * Vector3::Forward * currentDistance - targetOffset;
    self.SetPosition(position);
}
