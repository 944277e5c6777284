// Models and daylight for the development scenes.
#include "scenes/SceneModels.h"

#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace velmora::scenes {

GameObject& AddModel(const std::string& name, Mesh mesh, std::shared_ptr<Material> material,
                     const Vector3& position, Transform* parent) {
    GameObject& object = GameObject::Create(name, parent);
    object.transform().SetLocalPosition(position);
    // The mesh arrives by value and is moved on, so a caller that passes std::move avoids copying
    // the vertices.
    object.AddComponent<MeshFilter>().SetSharedMesh(std::make_shared<const Mesh>(std::move(mesh)));
    object.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return object;
}

void SetUpDaylight(const Daylight& light) {
    RenderSettings::Reset();
    auto sky = std::make_shared<Material>(Material::ShaderKind::Sky);
    sky->SetColor("_ZenithColor", light.zenith);
    sky->SetColor("_HorizonColor", light.horizon);
    sky->SetColor("_GroundColor", light.horizon);
    RenderSettings::skybox = sky;
    RenderSettings::fog = true;
    RenderSettings::fogMode = RenderSettings::FogMode::Linear;
    RenderSettings::fogColor = light.horizon;
    RenderSettings::fogStartDistance = light.fogStartMetres;
    RenderSettings::fogEndDistance = light.fogEndMetres;
    RenderSettings::ambientLight = light.ambient;

    GameObject& sunObject = GameObject::Create("Sun");
    sunObject.transform().SetLocalEulerAngles(light.sunEulerDegrees);
    Light& sun = sunObject.AddComponent<Light>();
    sun.color = {1.0F, 0.96F, 0.88F, 1.0F};
    sun.intensity = 1.3F;
    sun.shadows = true;
    sun.shadowStrength = light.sunShadowStrength;
    RenderSettings::sun = sun;
}

}  // namespace velmora::scenes
