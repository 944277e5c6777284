// SceneRenderer: the Render-phase hook that puts the scene on screen. Each presented frame (see
// ScreenSurface) it draws every active and enabled camera in depth order: the mesh renderers on
// the camera's layers, the lights, fog, ambient light and sky of RenderSettings, at the quality
// of Application::qualityLevel(). Frames that are not presented cost nothing on the GPU: the
// Renderer is made on the first presented frame that has a camera, and the meshes are uploaded
// then, each once. Everything goes with the runtime, or with the GL context when the host says
// it is lost.
#pragma once

#include "platform/render/Renderer.h"

namespace velmora {

class SceneRenderer {
public:
    struct FrameStats {
        int camerasDrawn = 0;
        // Submitted to the Renderer over all cameras (before its frustum culling).
        int drawItems = 0;
        // The merged meshes of the static renderers, and the cells built since the start (it
        // grows only when static content comes, goes or moves).
        int staticBatches = 0;
        int staticCellBuilds = 0;
        // The static parts drawn as instances of a mesh they share with other static parts,
        // and the distinct meshes they share.
        int staticInstances = 0;
        int sharedMeshes = 0;
        // The renderer's figures summed over the cameras.
        RenderStats render;
        // Made by the whole frame, collecting the items included; 0 unless the binary counts
        // (AllocationCounter).
        int heapAllocations = 0;
    };

    // Makes sure the current runtime draws its cameras, once per runtime. Cameras call it when
    // enabled; hosts call it when they start, so that the scene is drawn before any layer hooked
    // into the Render phase later (the interface is drawn over the scene).
    static void Install();

    // About the current runtime's scene renderer: whether it has made its Renderer, how many
    // meshes it has uploaded since it started, and what its last frame drew.
    static bool HasRenderer();
    static int UploadedMeshCount();
    static FrameStats LastFrameStats();
};

}  // namespace velmora
