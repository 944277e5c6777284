// TyreSmoke: puffs at the driven wheels' contact patches while the tyre-smoke preview is on.
#include "garage/TyreSmoke.h"

#include <algorithm>  // std::count_if, std::max_element, std::min
#include <cstddef>    // std::size_t
#include <memory>     // std::make_shared
#include <utility>    // std::move

#include "garage/SoftTextures.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/vehicle/VehicleController.h"

using velmora::Quaternion;
using velmora::Vector3;

namespace {

constexpr velmora::Color SMOKE_COLOR{0.86F, 0.86F, 0.88F, 1.0F};

// A unit quad in XY facing -Z (towards a camera its +Z looks away from), drawn from both sides.
std::shared_ptr<const velmora::Mesh> PuffQuad() {
    static const std::shared_ptr<const velmora::Mesh> quad = [] {
        velmora::Mesh mesh;
        mesh.positions = {
            {-0.5F, -0.5F, 0.0F}, {0.5F, -0.5F, 0.0F}, {0.5F, 0.5F, 0.0F}, {-0.5F, 0.5F, 0.0F}};
        mesh.normals.assign(4, {0.0F, 0.0F, -1.0F});
        mesh.uvs = {{0.0F, 1.0F}, {1.0F, 1.0F}, {1.0F, 0.0F}, {0.0F, 0.0F}};
        // The same two triangles appear twice with opposite winding, which makes the quad visible
        // from both sides.
        mesh.indices = {0, 2, 1, 0, 3, 2, 0, 1, 2, 0, 2, 3};
        mesh.RecalculateBounds();
        return std::make_shared<const velmora::Mesh>(std::move(mesh));
    }();
    return quad;
}

}  // namespace

// Counts living puffs rather than the pool's size, because dead puffs stay in the pool for reuse.
int TyreSmoke::ActivePuffs() const {
    return static_cast<int>(
        std::count_if(puffs_.begin(), puffs_.end(), [](const Puff& p) { return p.alive; }));
}

void TyreSmoke::Start() {
    vehicle_ = GetComponent<velmora::VehicleController>();
    velmora::GameObject& root = velmora::GameObject::Create("TyreSmoke", &transform());
    root_ = root.transform();
}

void TyreSmoke::Update() {
    const float dt = velmora::Time::deltaTime();
    const velmora::VehicleController* car = vehicle_.get();
    if (car != nullptr && car->tyreSmokePreview && dt > 0.0F) {
        // The fraction left over carries to the next frame, so the rate holds at any frame rate:
        // at 14 puffs per second, a frame of 0.1 s adds 1.4, which emits one round and keeps 0.4.
        emitCarry_ += puffsPerSecond * dt;
        while (emitCarry_ >= 1.0F) {
            emitCarry_ -= 1.0F;
            const auto& wheels = car->wheels();
            for (std::size_t i = 0; i < wheels.size() && i < car->definition.wheels.size(); ++i) {
                const velmora::Transform* model = wheels[i].wheelModel.get();
                if (!car->definition.wheels[i].drive || model == nullptr) {
                    continue;
                }
                // Starts the puff below the wheel's centre by 0.8 of its radius, a little above
                // the bottom of the tyre.
                const Vector3 at = model->position() -
                                   car->transform().up() * (car->definition.wheelRadius * 0.8F);
                // Smoke goes towards the car's rear, or towards its front when direction is
                // negative.
                Emit(at, -car->transform().forward() * static_cast<float>(car->direction));
            }
        }
    } else {
        // Dropping the remainder means a later preview starts from nothing.
        emitCarry_ = 0.0F;
    }
    const velmora::Camera* camera = velmora::Camera::main();
    const Vector3 eye = camera != nullptr ? camera->transform().position() : Vector3::Zero;
    // The puff picture reaches the GPU with the first drawn frame, which may come after the puffs.
    std::shared_ptr<const velmora::Texture> picture = SoftTextures::SmokePuff().Texture();
    for (Puff& puff : puffs_) {
        if (!puff.alive) {
            continue;
        }
        if (picture) {
            const velmora::Material::TextureSlot* slot = puff.material->GetTexture("_MainTex");
            // Puffs made before the upload get the picture here; the comparison avoids setting it
            // again every frame.
            if (slot == nullptr || slot->texture != picture) {
                puff.material->SetTexture("_MainTex", picture);
            }
        }
        Animate(puff, dt, camera != nullptr ? &eye : nullptr);
    }
}

// Needs the root made in Start and does nothing without it. Every field that Animate reads from an
// earlier life is reset here, since the slot may be a reused one.
void TyreSmoke::Emit(const Vector3& at, const Vector3& backwards) {
    velmora::Transform* root = root_.get();
    if (root == nullptr) {
        return;
    }
    Puff* slot = nullptr;
    for (Puff& puff : puffs_) {
        if (!puff.alive && puff.transform) {
            slot = &puff;
            break;
        }
    }
    if (slot == nullptr && static_cast<int>(puffs_.size()) < maxPuffs) {
        Puff& made = puffs_.emplace_back();
        velmora::GameObject& object = velmora::GameObject::Create("Puff", root);
        object.AddComponent<velmora::MeshFilter>().SetSharedMesh(PuffQuad());
        // Each puff needs a material of its own because its fade is written into the material's
        // colour; a shared one would fade all puffs together.
        made.material = std::make_shared<velmora::Material>(velmora::Material::ShaderKind::Unlit);
        made.material->SetRenderMode(velmora::Material::RenderMode::Transparent);
        auto& renderer = object.AddComponent<velmora::MeshRenderer>();
        renderer.SetSharedMaterial(made.material);
        renderer.castShadows = false;
        made.transform = object.transform();
        slot = &made;
    }
    if (slot == nullptr) {
        // All in use: the oldest makes way.
        slot = &*std::max_element(puffs_.begin(), puffs_.end(),
                                  [](const Puff& a, const Puff& b) { return a.age < b.age; });
    }
    // A cheap generator: each puff drifts a little its own way and turns its own angle.
    const auto next = [this] {
        // Unsigned arithmetic wraps, which the generator relies on. The top 24 bits of a 32-bit
        // seed divided by 2^24 fit a float exactly, giving values from 0 up to but not including
        // 1.
        seed_ = seed_ * 1664525U + 1013904223U;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1U << 24);
    };
    slot->position = at;
    // The throw varies from 60 to 100 percent of throwSpeed, 0.96 to 1.6 m/s by default, plus up
    // to 0.4 m/s either way along world x and z.
    slot->drift = backwards * (throwSpeed * (0.6F + 0.4F * next())) +
                  Vector3{(next() - 0.5F) * 0.8F, 0.0F, (next() - 0.5F) * 0.8F};
    slot->spin = next() * 360.0F;
    slot->age = 0.0F;
    slot->alive = true;
    slot->transform->gameObject().SetActive(true);
}

void TyreSmoke::Animate(Puff& puff, float dt, const Vector3* eye) {
    velmora::Transform* at = puff.transform.get();
    puff.age += dt;
    if (at == nullptr || puff.age >= lifeSeconds) {
        puff.alive = false;
        if (at != nullptr) {
            at->gameObject().SetActive(false);
        }
        return;
    }
    const float t = puff.age / lifeSeconds;
    // The throw dies away in the air and rising slows as the puff spreads.
    puff.position =
        puff.position +
        (puff.drift * (1.0F - t) + Vector3{0.0F, riseSpeed * (1.0F - 0.5F * t), 0.0F}) * dt;
    const float size = startSize + (endSize - startSize) * (1.0F - (1.0F - t) * (1.0F - t));
    Quaternion facing = at->rotation();
    if (eye != nullptr) {
        const Vector3 away = puff.position - *eye;
        if (away.SqrLength() > 1e-6F) {
            facing =
                Quaternion::LookRotation(away) * Quaternion::AngleAxis(puff.spin, Vector3::Forward);
        }
    }
    at->SetPositionAndRotation(puff.position, facing);
    at->SetLocalScale({size, size, size});
    // Fades in quickly, then out over the rest of its life.
    const float alpha = startAlpha * std::min(1.0F, t * 8.0F) * (1.0F - t);
    puff.material->SetColor("_Color", {SMOKE_COLOR.r, SMOKE_COLOR.g, SMOKE_COLOR.b, alpha});
}
