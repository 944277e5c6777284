// Paint and finish of one car, saved per car id in the preference store.
#include "garage/VehicleCustomizationController.h"

#include <algorithm>  // std::any_of

#include "core/PreferenceKeys.h"
#include "garage/PatternTexture.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

namespace {

// Key letters in the order of the colour arrays below: index 0 is red and 3 is alpha, for saving
// and loading alike. Changing the order would mix up stored colours.
constexpr char CHANNELS[] = {'r', 'g', 'b', 'a'};
const std::string COLOR = "_Color";
const std::string METALLIC = "_Metallic";
const std::string GLOSSINESS = "_Glossiness";
const std::string DETAIL_KEYWORD = "_DETAIL_MULX2";
// Compared with a squared length, so a tiling shorter than 0.00001 counts as zero.
constexpr float ZERO_SCALE_SQR = 0.0000000001F;
constexpr velmora::Vector2 DEFAULT_DETAIL_SCALE{5.0F, 5.0F};

}  // namespace

// The id must be stored first, because the preference keys read while applying are built from it.
void VehicleCustomizationController::SetID(std::int32_t vehicleId) {
    id = vehicleId;
    ApplyCustomizations();
}

// With no saved colour, a captured default is painted back to undo a preview. If none was
// captured, SetColor has not yet painted over it, so there is nothing to bring back.
void VehicleCustomizationController::ApplyCustomizations() {
    if (isColorModified()) {
        SetColor(GetColor());
    } else if (isDefaultColorSet) {
        SetColor(defaultColor);
    }
    SetMaterial(GetMaterialTypeID());
}

bool VehicleCustomizationController::isColorModified() const {
    return PreferenceFlags::Get(CompositeKeys::VehicleColor(id));
}

// The stored channels count only when the flag is set; otherwise the car's own colour is returned.
// If that can't be captured, `defaultColor` is returned as it stands and the next call tries
// again.
velmora::Color VehicleCustomizationController::GetColor() {
    velmora::PreferenceStore& store = velmora::PreferenceStore::Current();
    float saved[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        saved[i] = store.GetFloat(CompositeKeys::VehicleColorChannel(id, CHANNELS[i]),
                                  PreferenceDefaults::VEHICLE_COLOR_CHANNEL);
    }
    if (isColorModified()) {
        return {saved[0], saved[1], saved[2], saved[3]};
    }
    if (!isDefaultColorSet) {
        CaptureDefaultColor();
    }
    return defaultColor;
}

void VehicleCustomizationController::SetColor(const velmora::Color& color) {
    if (!isDefaultColorSet) {
        CaptureDefaultColor();
    }
    for (std::size_t slot = 0; slot < vehicleMaterials.size(); ++slot) {
        if (velmora::Material* material = SlotMaterial(slot)) {
            material->SetColor(COLOR, color);
        }
    }
}

std::int32_t VehicleCustomizationController::GetMaterialTypeID() const {
    return velmora::PreferenceStore::Current().GetInt(CompositeKeys::VehicleMaterialType(id),
                                                      defaultMaterialTypeID);
}

void VehicleCustomizationController::SetMaterial(std::int32_t materialID) {
    if (detailAlbedoScale.SqrLength() < ZERO_SCALE_SQR) {
        detailAlbedoScale = DEFAULT_DETAIL_SCALE;
    }
    materialsList_ = VehicleMaterialType::Instance();
    materialType_ = materialsList_ ? materialsList_->GetMaterial(materialID) : nullptr;
    if (materialType_ == nullptr) {
        // The content keeps every saved and default id in the list; a stray one leaves the paint as
        // it is.
        velmora::Log::Warning("VehicleCustomizationController | SetMaterial | no finish with id " +
                              std::to_string(materialID));
        return;
    }
    const std::size_t slots = vehicleMaterials.size();
    // Slots added after the first finish get their own defaults captured; the others keep theirs.
    const std::size_t captured = defaultTexturesFilled ? mainTextureDefault.size() : 0;
    if (mainTextureDefault.size() < slots) {
        mainTextureDefault.resize(slots);
        occlusionTextureDefault.resize(slots);
        mainTextureScaleDefault.resize(slots, velmora::Vector2::One);
    }
    patternPending_ = false;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        velmora::Material* m = SlotMaterial(slot);
        if (m == nullptr) {
            continue;
        }
        if (slot >= captured) {
            const velmora::Material::TextureSlot* main = m->GetTexture(mainTexturePr);
            const velmora::Material::TextureSlot* occlusion = m->GetTexture(occlusionTexturePr);
            mainTextureDefault[slot] = main != nullptr ? main->texture : nullptr;
            mainTextureScaleDefault[slot] = main != nullptr ? main->scale : velmora::Vector2::One;
            occlusionTextureDefault[slot] = occlusion != nullptr ? occlusion->texture : nullptr;
        }
        if (materialType_->detailAlbedoTexture) {
            m->SetTextureScale(mainTexturePr, detailAlbedoScale);
            patternPending_ = !SetPatternTexture(*m) || patternPending_;
            m->SetTexture(occlusionTexturePr, nullptr);
        } else {
            m->SetTextureScale(mainTexturePr, mainTextureScaleDefault[slot]);
            m->SetTexture(mainTexturePr, mainTextureDefault[slot]);
            m->SetTexture(occlusionTexturePr, occlusionTextureDefault[slot]);
        }
        m->EnableKeyword(DETAIL_KEYWORD);
        m->SetFloat(METALLIC, materialType_->metallic);
        m->SetFloat(GLOSSINESS, materialType_->smoothness);
    }
    defaultTexturesFilled = true;
}

void VehicleCustomizationController::SaveCustomizations(
    const velmora::Color& color, const VehicleMaterialType::MaterialsTypes& finish) {
    velmora::PreferenceStore& store = velmora::PreferenceStore::Current();
    // This flag is what makes GetColor trust the channels; without it they would be stored but
    // ignored.
    store.SetInt(CompositeKeys::VehicleColor(id), 1);
    const float channels[4] = {color.r, color.g, color.b, color.a};
    for (std::size_t i = 0; i < 4; ++i) {
        store.SetFloat(CompositeKeys::VehicleColorChannel(id, CHANNELS[i]), channels[i]);
    }
    store.SetInt(CompositeKeys::VehicleMaterialType(id), finish.id);
}

void VehicleCustomizationController::LateUpdate() {
    // Asks for the texture again on each update while a pattern is pending. The null tests cover a
    // finish that was not found after a patterned one had been left pending.
    if (!patternPending_ || materialType_ == nullptr || !materialType_->detailAlbedoTexture ||
        !materialType_->detailAlbedoTexture->Texture()) {
        return;
    }
    patternPending_ = false;
    for (std::size_t slot = 0; slot < vehicleMaterials.size(); ++slot) {
        if (velmora::Material* material = SlotMaterial(slot)) {
            SetPatternTexture(*material);
        }
    }
}

// Checks the slot, gives the car its own materials if needed, and returns the one to paint.
// Callers must accept null, which means the slot is skipped.
velmora::Material* VehicleCustomizationController::SlotMaterial(std::size_t slot) {
    if (slot >= vehicleMaterials.size()) {
        return nullptr;
    }
    const VehicleMaterial& paint = vehicleMaterials[slot];
    velmora::MeshRenderer* renderer = paint.renderer.get();
    // The order matters: the renderer is tested before it is used, and a negative index is refused
    // before the cast would turn it into a huge one.
    if (renderer == nullptr || paint.materialIndex < 0 ||
        static_cast<std::size_t>(paint.materialIndex) >= renderer->sharedMaterials.size() ||
        renderer->sharedMaterials[static_cast<std::size_t>(paint.materialIndex)] == nullptr) {
        velmora::Log::Warning("VehicleCustomizationController | SlotMaterial | paint slot " +
                              std::to_string(slot) + " has no material");
        return nullptr;
    }
    // Ownership is tracked per renderer, not per slot. Two slots on one renderer share a single
    // round of copying, because it covers all of that renderer's materials.
    const bool own = std::any_of(ownRenderers_.begin(), ownRenderers_.end(),
                                 [renderer](const velmora::Ref<velmora::MeshRenderer>& known) {
                                     return known.get() == renderer;
                                 });
    if (!own) {
        // Cars made from one template share its materials; painting one must not paint the others.
        for (std::shared_ptr<velmora::Material>& material : renderer->sharedMaterials) {
            if (material) {
                material = std::make_shared<velmora::Material>(*material);
            }
        }
        ownRenderers_.emplace_back(renderer);
    }
    // Shares ownership of the copies until the next slot is processed; the raw pointer returned
    // below owns nothing.
    vehMats = renderer->sharedMaterials;
    return vehMats[static_cast<std::size_t>(paint.materialIndex)].get();
}

void VehicleCustomizationController::CaptureDefaultColor() {
    velmora::Material* reference = SlotMaterial(0);
    if (reference == nullptr) {
        velmora::Log::Error(
            "VehicleCustomizationController | GetColor | the car has no paint slot 0");
        return;
    }
    defaultColor = reference->GetColor(COLOR, velmora::Color::White);
    isDefaultColorSet = true;
}

// Needs a current finish with a pattern. A texture that isn't ready is still set, as null, so the
// slot doesn't go on showing the previous one.
bool VehicleCustomizationController::SetPatternTexture(velmora::Material& material) {
    std::shared_ptr<const velmora::Texture> pattern = materialType_->detailAlbedoTexture->Texture();
    // Tested before the move, which leaves `pattern` empty.
    const bool uploaded = pattern != nullptr;
    material.SetTexture(mainTexturePr, std::move(pattern));
    return uploaded;
}
