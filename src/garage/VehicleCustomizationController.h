// Paint and finish of one car: the player's saved colour and finish per car id, applied to the
// car's paint slots each time the car is spawned, previews that are not saved, and the captured
// template colour and textures that bring back the car's own look.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::int32_t
#include <memory>   // std::shared_ptr
#include <string>
#include <vector>

#include "garage/VehicleMaterialType.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"  // velmora::Color, velmora::Vector2
#include "platform/runtime/Ref.h"

namespace velmora {
class Material;
class MeshRenderer;
class Texture;
}  // namespace velmora

// One paintable material: material `materialIndex` of `renderer`.
struct VehicleMaterial {
    velmora::Ref<velmora::MeshRenderer> renderer;
    int materialIndex = 0;
};

class VehicleCustomizationController final : public velmora::Component {
public:
    // Set by the template.
    std::int32_t defaultMaterialTypeID = 0;
    // Tiling of a finish's pattern; (0, 0) means (5, 5).
    velmora::Vector2 detailAlbedoScale;
    // At least one; slot 0 holds the car's own colour.
    std::vector<VehicleMaterial> vehicleMaterials;

    // The car's `vehicleID`; every key uses it. -1 until SetID.
    std::int32_t id = -1;

    // Stores the id, then shows the saved look.
    void SetID(std::int32_t vehicleId);
    // The saved colour (or the car's own) and the saved (or default) finish; drops a preview.
    void ApplyCustomizations();
    // The colour flag key holds 1.
    bool isColorModified() const;
    // The saved colour, else the car's own colour (captured from slot 0 on first need).
    velmora::Color GetColor();
    // Paints every slot; nothing is saved.
    void SetColor(const velmora::Color& color);
    // The saved finish id, else `defaultMaterialTypeID`.
    std::int32_t GetMaterialTypeID() const;
    // Applies a finish to every slot; nothing is saved.
    void SetMaterial(std::int32_t materialID);
    // Stores the colour (flag, then "r", "g", "b", "a") and the finish id; the screen is unchanged.
    void SaveCustomizations(const velmora::Color& color,
                            const VehicleMaterialType::MaterialsTypes& finish);

    // A patterned finish applied while no frame was presented gets its texture once one is.
    void LateUpdate() override;

    // The finish on the car, or null.
    const VehicleMaterialType::MaterialsTypes* materialType() const { return materialType_; }
    // The material a slot paints: this car's own copy (made on first use), or null.
    velmora::Material* SlotMaterial(std::size_t slot);

    velmora::Color defaultColor = velmora::Color::White;
    bool isDefaultColorSet = false;

    // The texture properties a finish swaps.
    const std::string mainTexturePr = "_MainTex";
    const std::string occlusionTexturePr = "_OcclusionMap";

    // Each slot's own textures and tiling, captured by the first finish applied.
    std::vector<std::shared_ptr<const velmora::Texture>> mainTextureDefault;
    std::vector<std::shared_ptr<const velmora::Texture>> occlusionTextureDefault;
    std::vector<velmora::Vector2> mainTextureScaleDefault;
    bool defaultTexturesFilled = false;

    // The materials of the slot being processed.
    std::vector<std::shared_ptr<velmora::Material>> vehMats;

private:
    void CaptureDefaultColor();
    // Sets the pattern into "_MainTex"; false while the pattern has no GPU copy yet.
    bool SetPatternTexture(velmora::Material& material);

    // Keeps `materialType_` valid.
    std::shared_ptr<const VehicleMaterialType> materialsList_;
    const VehicleMaterialType::MaterialsTypes* materialType_ = nullptr;
    bool patternPending_ = false;
    // Renderers whose materials are already this car's own copies.
    std::vector<velmora::Ref<velmora::MeshRenderer>> ownRenderers_;
};
