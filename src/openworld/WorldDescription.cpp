// Reading the open world's Tiled map into world records.
#include "openworld/WorldDescription.h"

#include <cmath>  // std::isfinite, std::cos, std::sin, std::abs
#include <cstdint>

namespace {

using velmora::Color;
using velmora::OrientedBox;
using velmora::TiledObject;
using velmora::Vector2;

// Anything farther out or larger is a typing slip, not a world.
constexpr double MAX_REACH_M = 20000.0;

struct Frame {
    double pixelsPerMetre = 1.0;
    double widthM = 0.0;
    double heightM = 0.0;

    Vector2 ToWorld(double x, double y) const {
        return {static_cast<float>(x / pixelsPerMetre - widthM * 0.5),
                static_cast<float>(heightM * 0.5 - y / pixelsPerMetre)};
    }

    // Tiled turns a rectangle clockwise about its top-left corner; its width lies along the box's
    // right axis and its height along the map's down, the box's backward axis.
    OrientedBox Box(const TiledObject& object) const {
        const double radians = object.rotation * 3.14159265358979323846 / 180.0;
        const double halfW = object.width * 0.5;
        const double halfH = object.height * 0.5;
        const double cx = object.x + halfW * std::cos(radians) - halfH * std::sin(radians);
        const double cy = object.y + halfW * std::sin(radians) + halfH * std::cos(radians);
        return {ToWorld(cx, cy),
                {static_cast<float>(halfW / pixelsPerMetre),
                 static_cast<float>(halfH / pixelsPerMetre)},
                static_cast<float>(object.rotation)};
    }
};

bool WithinReach(const TiledObject& object, double pixelsPerMetre) {
    const double limit = MAX_REACH_M * pixelsPerMetre;
    const auto fine = [limit](double value) {
        return std::isfinite(value) && std::abs(value) <= limit;
    };
    bool ok = fine(object.x) && fine(object.y) && fine(object.width) && fine(object.height) &&
              std::isfinite(object.rotation) && std::abs(object.rotation) <= 3600.0;
    for (const auto& p : object.polyline) {
        ok = ok && fine(p.x) && fine(p.y);
    }
    return ok;
}

// "#AARRGGBB" or "#RRGGBB", as Tiled writes colour properties.
Color ParseColour(const std::optional<std::string>& text, Color fallback) {
    if (!text || (text->size() != 9 && text->size() != 7) || (*text)[0] != '#') {
        return fallback;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 1; i < text->size(); ++i) {
        const char c = (*text)[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            return fallback;
        }
        value = value * 16U + static_cast<std::uint32_t>(digit);
    }
    const auto channel = [value](int shift) {
        return static_cast<float>((value >> shift) & 0xFFU) / 255.0F;
    };
    const float alpha = text->size() == 9 ? channel(24) : 1.0F;
    return {channel(16), channel(8), channel(0), alpha};
}

float Float(const TiledObject& object, std::string_view name, float fallback) {
    const auto value = object.properties.GetFloat(name);
    return value && std::isfinite(*value) && std::abs(*value) < MAX_REACH_M
               ? static_cast<float>(*value)
               : fallback;
}

int Int(const TiledObject& object, std::string_view name, int fallback) {
    const auto value = object.properties.GetInt(name);
    return value && *value >= -1000000 && *value <= 1000000 ? static_cast<int>(*value) : fallback;
}

}  // namespace

Vector2 ClosestPointOnSegment(Vector2 point, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float length = Vector2::Dot(ab, ab);
    const float t =
        length > 0.0F ? velmora::Mathf::Clamp01(Vector2::Dot(point - a, ab) / length) : 0.0F;
    return a + ab * t;
}

float WorldRoad::CentreDistance(Vector2 point) const {
    float best = 1e30F;
    for (std::size_t i = 1; i < points.size(); ++i) {
        best = std::min(
            best, Vector2::Distance(point, ClosestPointOnSegment(point, points[i - 1], points[i])));
    }
    return best;
}

float WorldRoad::LengthM() const {
    float length = 0.0F;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += Vector2::Distance(points[i - 1], points[i]);
    }
    return length;
}

const WorldRoad* WorldDescription::RoadAt(Vector2 point) const {
    for (const WorldRoad& road : roads) {
        if (road.CentreDistance(point) <= road.widthM * 0.5F) {
            return &road;
        }
    }
    return nullptr;
}

const WorldRegion* WorldDescription::Region(int index) const {
    for (const WorldRegion& region : regions) {
        if (region.index == index) {
            return &region;
        }
    }
    return nullptr;
}

float WorldDescription::RoadLengthM() const {
    float length = 0.0F;
    for (const WorldRoad& road : roads) {
        length += road.LengthM();
    }
    return length;
}

WorldDescriptionResult WorldContent::Load(const std::filesystem::path& file) {
    const velmora::TiledMapResult read = velmora::TiledMapReader::Load(file);
    if (!read.Ok()) {
        return {std::nullopt, {read.error.message}};
    }
    return FromMap(*read.map, file.string());
}

WorldDescriptionResult WorldContent::FromMap(const velmora::TiledMap& map,
                                             std::string_view sourceName) {
    WorldDescriptionResult result;
    const std::string source(sourceName);
    const double ppm = map.properties.GetFloat("pixelsPerMetre").value_or(map.tileWidth);
    if (map.orientation != "orthogonal" || !(ppm > 0.0) || !std::isfinite(ppm) ||
        map.tileWidth <= 0 || map.width <= 0 || map.height <= 0) {
        result.errors.push_back(source + ": the map must be orthogonal with a size and a scale");
        return result;
    }
    Frame frame{ppm, map.width * map.tileWidth / ppm, map.height * map.tileHeight / ppm};
    if (frame.widthM > MAX_REACH_M || frame.heightM > MAX_REACH_M) {
        result.errors.push_back(source + ": the world is larger than 20 km");
        return result;
    }
    WorldDescription world;
    world.widthM = static_cast<float>(frame.widthM);
    world.heightM = static_cast<float>(frame.heightM);
    WorldTunnel tunnel;
    bool hasTube = false;
    bool hasCityGate = false;
    bool hasVillageGate = false;

    for (const TiledObject* pointer : map.AllObjects()) {
        const TiledObject& object = *pointer;
        const std::string where =
            source + ": object " + std::to_string(object.id) + " \"" + object.name + "\"";
        if (!WithinReach(object, ppm)) {
            result.errors.push_back(where + ": its place or size lies beyond 20 km");
            continue;
        }
        const std::string& type = object.type;
        const auto block = [&](float defaultHeight) {
            return WorldBlock{object.name, frame.Box(object),
                              Float(object, "height", defaultHeight), Int(object, "style", 0)};
        };
        const auto spot = [&]() {
            WorldPoint point;
            point.name = object.name;
            point.position = frame.ToWorld(object.x, object.y);
            point.headingDegrees = Float(object, "heading", 0.0F);
            point.region = Int(object, "region", 0);
            point.style = Int(object, "style", 0);
            point.size = Float(object, "size", 1.0F);
            point.pine = object.properties.GetString("kind").value_or("") == "pine";
            return point;
        };
        const bool wantsRectangle = type == "region" || type == "square" || type == "building" ||
                                    type == "house" || type == "ridge" || type == "barrier" ||
                                    type == "tunnel" || type == "reverbVolume";
        const bool wantsPoint = type == "parkedCar" || type == "lamp" || type == "tree" ||
                                type == "spawn" || type == "respawn" || type == "cityGate" ||
                                type == "villageGate" || type == "reverbPoint" ||
                                type == "tunnelReverb" || type == "tunnelGates";
        if (wantsRectangle && !object.IsRectangle()) {
            result.errors.push_back(where + ": a " + type + " must be a rectangle");
            continue;
        }
        if (wantsPoint && !object.point) {
            result.errors.push_back(where + ": a " + type + " must be a point");
            continue;
        }
        if (type == "region") {
            WorldRegion region;
            region.index = Int(object, "index", -1);
            region.name = object.name;
            region.area = frame.Box(object);
            region.zenith =
                ParseColour(object.properties.GetString("zenith"), {0.3F, 0.5F, 0.8F, 1.0F});
            region.horizon =
                ParseColour(object.properties.GetString("horizon"), {0.8F, 0.85F, 0.9F, 1.0F});
            region.ambient =
                ParseColour(object.properties.GetString("ambient"), {0.4F, 0.4F, 0.45F, 1.0F});
            region.fogStartM = Float(object, "fogStart", region.fogStartM);
            region.fogEndM = Float(object, "fogEnd", region.fogEndM);
            region.sunPitchDegrees = Float(object, "sunPitch", region.sunPitchDegrees);
            region.sunYawDegrees = Float(object, "sunYaw", region.sunYawDegrees);
            if (region.index < 0) {
                result.errors.push_back(where + ": a region needs an int property \"index\"");
                continue;
            }
            world.regions.push_back(region);
        } else if (type == "road") {
            WorldRoad road;
            road.name = object.name;
            const std::string kind = object.properties.GetString("kind").value_or("street");
            road.kind = kind == "tunnel"    ? WorldRoad::Kind::Tunnel
                        : kind == "country" ? WorldRoad::Kind::Country
                                            : WorldRoad::Kind::Street;
            road.widthM = Float(object, "width", 0.0F);
            road.region = Int(object, "region", 0);
            for (const auto& p : object.polyline) {
                road.points.push_back(frame.ToWorld(object.x + p.x, object.y + p.y));
            }
            if (road.points.size() < 2 || !(road.widthM >= 2.0F)) {
                result.errors.push_back(
                    where + ": a road must be a polyline with a \"width\" of 2 m or more");
                continue;
            }
            world.roads.push_back(std::move(road));
        } else if (type == "square") {
            world.squares.push_back({object.name,
                                     object.properties.GetString("kind").value_or("plaza"),
                                     frame.Box(object), Int(object, "region", 0)});
        } else if (type == "building") {
            world.buildings.push_back(block(12.0F));
        } else if (type == "house") {
            world.houses.push_back(block(5.0F));
        } else if (type == "ridge") {
            world.ridges.push_back(block(40.0F));
        } else if (type == "barrier") {
            world.barriers.push_back(block(1.2F));
        } else if (type == "reverbVolume") {
            world.reverbVolumes.push_back(block(4.0F));
        } else if (type == "tunnel") {
            tunnel.tube = block(6.0F);
            hasTube = true;
        } else if (type == "parkedCar") {
            world.parkedCars.push_back(spot());
        } else if (type == "lamp") {
            world.lamps.push_back(spot());
        } else if (type == "tree") {
            world.trees.push_back(spot());
        } else if (type == "spawn") {
            world.spawns.push_back(spot());
        } else if (type == "respawn") {
            world.respawns.push_back(spot());
        } else if (type == "cityGate") {
            tunnel.cityGate = spot().position;
            hasCityGate = true;
        } else if (type == "villageGate") {
            tunnel.villageGate = spot().position;
            hasVillageGate = true;
        } else if (type == "reverbPoint") {
            tunnel.reverbPoints.push_back(spot().position);
        } else if (type == "tunnelReverb") {
            tunnel.reverbRadiusM = Float(object, "checkRadius", tunnel.reverbRadiusM);
        } else if (type == "tunnelGates") {
            tunnel.gateRadiusM = Float(object, "checkRadius", tunnel.gateRadiusM);
        } else {
            result.errors.push_back(where + ": unknown type \"" + type + "\"");
        }
    }
    if (hasTube && hasCityGate && hasVillageGate) {
        world.tunnel = std::move(tunnel);
    } else if (hasTube || hasCityGate || hasVillageGate) {
        result.errors.push_back(source + ": a tunnel needs its tube, a cityGate and a villageGate");
    }
    result.world = std::move(world);
    return result;
}
