// Camera: a view of the scene drawn each presented frame, in depth order (cameras drawing into a
// texture first, so that a screen camera's picture can show that texture in the same frame). It
// sees along its transform's forward (+Z) with its up (+Y), in perspective or orthographic
// projection, draws the mesh renderers on the layers of its culling mask into its viewport rect of
// the screen or of its `targetTexture`, and clears first as its clear flags say. A mirrored camera
// shows its picture flipped left-right, as a mirror does.
//
// Screen points (ScreenPointToRay, WorldToScreenPoint) are pixels of what the camera draws into,
// origin at the top left and y down, as touches report them.
#pragma once

#include <cstdint>  // std::uint32_t
#include <memory>   // std::shared_ptr
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace velmora {

class RenderTarget;

class Camera final : public Component {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    // Normalised to the target: (0, 0) its bottom left, (1, 1) its top right.
    struct Rect {
        float x = 0.0F;
        float y = 0.0F;
        float width = 1.0F;
        float height = 1.0F;
    };

    // Pixels of the target from its bottom left.
    struct PixelRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    struct Ray {
        Vector3 origin;
        // Unit length.
        Vector3 direction;

        Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    };

    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    // Vertical, in degrees.
    float fieldOfView = 60.0F;
    bool orthographic = false;
    // Half the height of the view in world units.
    float orthographicSize = 5.0F;
    float nearClipPlane = 0.3F;
    float farClipPlane = 1000.0F;
    // Higher draws later, over lower.
    float depth = 0.0F;
    ClearFlags clearFlags = ClearFlags::Skybox;
    // The solid clear colour, and the clear colour of Skybox when the scene has no sky.
    Color backgroundColor{0.19F, 0.30F, 0.47F, 1.0F};
    // Bit n set: objects on layer n are drawn.
    std::uint32_t cullingMask = 0xFFFFFFFFU;
    Rect rect;
    // The projection negates x, so a point to the camera's right is drawn on the left of its
    // viewport; screen points and rays follow the same flip.
    bool mirrored = false;
    // Whether the sun's shadows are drawn; a small view (a mirror) saves its own shadow pass.
    bool renderShadows = true;
    // Null draws onto the screen.
    std::shared_ptr<RenderTarget> targetTexture;

    ~Camera() override;

    // The first active and enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // The active and enabled cameras, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // The viewport rect in pixels of the target: the texture, or else the surface of the frame
    // being run (the Screen's size outside one). Clamped to the target.
    PixelRect pixelRect() const;
    // Width over height of the viewport.
    float aspect() const;

    // World to the camera's view space, which looks down its -Z as OpenGL expects (so it mirrors
    // the left-handed world: +X stays right, +Y up, forward becomes -Z).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    // The ray from the near plane through a screen point, into the scene.
    Ray ScreenPointToRay(const Vector2& screenPoint) const;
    // x, y in screen pixels; z the distance in front of the camera in world units (negative
    // behind it).
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // The whole target's size in pixels.
    void TargetSize(int& width, int& height) const;
};

}  // namespace velmora
