// Camera: its place in the list of cameras, its matrices and the conversions between screen
// points and the world.
#include "platform/render/Camera.h"

#include <algorithm>  // std::clamp, std::max
#include <cmath>      // std::lround

#include "platform/render/RenderTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenSurface.h"
#include "platform/render/detail/SceneLists.h"
#include "platform/runtime/Application.h"

namespace velmora {

namespace {

// Keeps the near plane off the eye, where a perspective projection breaks down and
// ScreenPointToRay would have no direction to normalise.
constexpr float MIN_NEAR_PLANE = 1e-4F;
// The least distance between the clip planes, and also the least half height of an orthographic
// view.
constexpr float MIN_DEPTH_RANGE = 1e-3F;

int ToPixel(float normalised, int size) {
    return static_cast<int>(
        std::lround(std::clamp(normalised, 0.0F, 1.0F) * static_cast<float>(size)));
}

}  // namespace

Camera::~Camera() {
    // Normally OnDisable has done this; a teardown without callbacks must not leave a dangling
    // entry.
    detail::Lists().cameras.Remove(*this);
}

// Scans the list and compares tags on each call, so it follows changes of tag at once; keep the
// result when it is needed often within a frame.
Camera* Camera::main() {
    for (Camera* camera : detail::Lists().cameras.Items()) {
        if (camera->CompareTag(MAIN_CAMERA_TAG)) {
            return camera;
        }
    }
    return nullptr;
}

// This is the list that OnEnable and OnDisable change, so copy it before a loop that may enable,
// disable or destroy cameras.
const std::vector<Camera*>& Camera::allCameras() {
    return detail::Lists().cameras.Items();
}

void Camera::TargetSize(int& width, int& height) const {
    if (targetTexture) {
        width = targetTexture->Width();
        height = targetTexture->Height();
        return;
    }
    // Outside a presented frame the surface has no size to use, so the Screen's stands in.
    const ScreenSurface& surface = ScreenSurface::Current();
    width = surface.presented() ? surface.width : Screen::width();
    height = surface.presented() ? surface.height : Screen::height();
}

Camera::PixelRect Camera::pixelRect() const {
    int width = 0;
    int height = 0;
    TargetSize(width, height);
    const int left = ToPixel(rect.x, width);
    const int bottom = ToPixel(rect.y, height);
    // Sizes are differences of rounded edges, not rounded sizes, so neighbouring viewports meet
    // without gap or overlap: on a target 101 pixels wide, the left half gets 0 to 51 and the
    // right half the remaining 50. A rect that hangs over the target is cut, not shifted.
    return {left, bottom, ToPixel(rect.x + rect.width, width) - left,
            ToPixel(rect.y + rect.height, height) - bottom};
}

float Camera::aspect() const {
    const PixelRect pixels = pixelRect();
    // A viewport without height counts as square, which avoids a division by zero.
    return pixels.height > 0 ? static_cast<float>(pixels.width) / static_cast<float>(pixels.height)
                             : 1.0F;
}

// The pose is inverted with unit scale, so scaling the camera's object doesn't distort the
// picture.
Matrix4x4 Camera::worldToCameraMatrix() const {
    Matrix4x4 view =
        Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::One).Inverse();
    // Forward is +Z in the world and -Z in OpenGL's view space.
    for (int column = 0; column < 4; ++column) {
        // A point 5 units ahead gets z = -5; WorldToScreenPoint negates it again to report depth.
        view(2, column) = -view(2, column);
    }
    return view;
}

Matrix4x4 Camera::projectionMatrix() const {
    const float nearPlane = std::max(nearClipPlane, MIN_NEAR_PLANE);
    const float farPlane = std::max(farClipPlane, nearPlane + MIN_DEPTH_RANGE);
    const float ratio = aspect();
    const float halfHeight = std::max(orthographicSize, MIN_DEPTH_RANGE);
    Matrix4x4 projection = orthographic
                               ? Matrix4x4::Ortho(-halfHeight * ratio, halfHeight * ratio,
                                                  -halfHeight, halfHeight, nearPlane, farPlane)
                               : Matrix4x4::Perspective(std::clamp(fieldOfView, 0.01F, 179.0F),
                                                        ratio, nearPlane, farPlane);
    if (mirrored) {
        for (int column = 0; column < 4; ++column) {
            projection(0, column) = -projection(0, column);
        }
    }
    return projection;
}

Camera::Ray Camera::ScreenPointToRay(const Vector2& screenPoint) const {
    int width = 0;
    int height = 0;
    TargetSize(width, height);
    const PixelRect pixels = pixelRect();
    // Screen points count down from the top and viewports up from the bottom: on a target 1080
    // high, y = 100 becomes 980.
    const float fromBottom = static_cast<float>(height) - screenPoint.y;
    // Maps the viewport to -1..1: x = 150 in a viewport starting at 100 and 200 wide gives -0.5.
    // The minimum of 1 keeps an empty viewport from dividing by zero.
    const float ndcX = (screenPoint.x - static_cast<float>(pixels.x)) /
                           static_cast<float>(std::max(pixels.width, 1)) * 2.0F -
                       1.0F;
    const float ndcY = (fromBottom - static_cast<float>(pixels.y)) /
                           static_cast<float>(std::max(pixels.height, 1)) * 2.0F -
                       1.0F;
    // Inverting the full projection undoes the mirror flip too, so mirrored cameras need no case
    // of their own. In OpenGL's clip space, -1 is the near plane.
    const Matrix4x4 clipToWorld = (projectionMatrix() * worldToCameraMatrix()).Inverse();
    const Vector3 onNearPlane = clipToWorld.MultiplyPoint({ndcX, ndcY, -1.0F});
    // From the eye in perspective, parallel to the view in orthographic projection.
    const Vector3 direction =
        orthographic ? transform().forward() : (onNearPlane - transform().position()).Normalized();
    return {onNearPlane, direction};
}

// Runs ScreenPointToRay's mapping backwards. View and projection are applied separately because
// the depth comes from the view space point. In perspective, a point behind the camera still gets
// an x and y, so check z before using them.
Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    int width = 0;
    int height = 0;
    TargetSize(width, height);
    const PixelRect pixels = pixelRect();
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(worldPoint);
    const Vector3 ndc = projectionMatrix().MultiplyPoint(view);
    const float x =
        static_cast<float>(pixels.x) + (ndc.x + 1.0F) * 0.5F * static_cast<float>(pixels.width);
    const float fromBottom =
        static_cast<float>(pixels.y) + (ndc.y + 1.0F) * 0.5F * static_cast<float>(pixels.height);
    return {x, static_cast<float>(height) - fromBottom, -view.z};
}

void Camera::OnEnable() {
    detail::Lists().cameras.Add(*this);
    // Runs for each camera that is enabled, so Install has to tolerate repeated calls.
    SceneRenderer::Install();
}

void Camera::OnDisable() {
    detail::Lists().cameras.Remove(*this);
}

}  // namespace velmora
