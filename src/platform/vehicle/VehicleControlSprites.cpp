// VehicleControlSprites: each picture is a signed distance function in a -1..1 square (y up,
// negative inside), built from DrawnSprites' shapes, sampled once and kept for the run.
#include "platform/vehicle/VehicleControlSprites.h"

#include <algorithm>  // std::max
#include <array>
#include <cmath>  // std::atan2, std::cos, std::sin, std::round
#include <map>
#include <string>
#include <string_view>
#include <utility>  // std::pair
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/runtime/Resources.h"
#include "platform/ui/DrawnSprites.h"
#include "platform/ui/Sprite.h"

namespace velmora {

namespace {

using Kind = VehicleControlSprites::Kind;

using namespace ui::sdf;

// --- Pictures -------------------------------------------------------------------------------

float SteeringWheel(Vector2 p) {
    // The distance is zero on a circle of radius 0.82, and Outline turns that edge into a ring.
    const float rim = Outline(p.Length() - 0.82F, 0.11F);
    // A grip mark at the top shows how far the wheel is turned.
    const float mark = RoundedBox(p, {0.0F, 0.82F}, {0.07F, 0.15F}, 0.04F);
    const float hub = Subtract(Circle(p, {0, 0}, 0.24F), Circle(p, {0, 0}, 0.08F));
    // Spokes start at 0.2, between the hub's hole at 0.08 and its edge at 0.24, so they join the
    // hub and leave the hole open. They run left, right and down; the top holds only the mark.
    float spokes = Segment(p, {-0.2F, 0.0F}, {-0.75F, 0.0F}, 0.085F);
    spokes = Union(spokes, Segment(p, {0.2F, 0.0F}, {0.75F, 0.0F}, 0.085F));
    spokes = Union(spokes, Segment(p, {0.0F, -0.2F}, {0.0F, -0.75F}, 0.085F));
    return Union(Union(rim, mark), Union(hub, spokes));
}

// A pedal face, narrower at the heel, with grip ridges cut across it.
float Pedal(Vector2 p, Vector2 half, const std::vector<float>& ridges) {
    // Runs from 0 at the top edge to 0.14 at the heel. Stretching the sample's x by up to 1.14
    // shrinks the shape there: a half width of 0.5 becomes about 0.44. Outline and ridges both use
    // q, so they taper together.
    const float taper = 0.14F * (half.y - p.y) / (2.0F * half.y);
    const Vector2 q{p.x * (1.0F + taper), p.y};
    float d = Outline(RoundedBox(q, {0, 0}, half, 0.18F), 0.05F);
    for (const float y : ridges) {
        // Ridges stop 0.22 short of the half width, which gives 0.28 for the gas pedal and 0.66
        // for the brake. The corner radius equals the half height, so their ends are round. A
        // half.x of 0.22 or less would leave them no length.
        d = Union(d, RoundedBox(q, {0.0F, y}, {half.x - 0.22F, 0.05F}, 0.05F));
    }
    return d;
}

float Handbrake(Vector2 p) {
    const float ring = Outline(p.Length() - 0.8F, 0.08F);
    const float stem = Segment(p, {-0.2F, -0.45F}, {-0.2F, 0.43F}, 0.09F);
    // Right of x = -0.05 the bowl is half a circle of radius 0.26 around y = 0.17. Left of it two
    // straight strokes run to the stem at y = 0.43 and -0.09, which are 0.17 plus and minus 0.26,
    // so the halves meet. Without the split the circle's left half would show.
    const float bowl = p.x >= -0.05F ? Outline((p - Vector2{-0.05F, 0.17F}).Length() - 0.26F, 0.09F)
                                     : Union(Segment(p, {-0.2F, 0.43F}, {-0.05F, 0.43F}, 0.09F),
                                             Segment(p, {-0.2F, -0.09F}, {-0.05F, -0.09F}, 0.09F));
    return Union(ring, Union(stem, bowl));
}

float Chevron(Vector2 p) {
    // Two strokes share the tip at x = -0.32, so the chevron points left; the right-hand picture
    // samples it through MirrorX.
    return Union(Segment(p, {0.3F, 0.62F}, {-0.32F, 0.0F}, 0.15F),
                 Segment(p, {-0.32F, 0.0F}, {0.3F, -0.62F}, 0.15F));
}

float BlockArrow(Vector2 p) {
    // Static because the function runs for every sample, and the corner list needs building only
    // once. The arrow points left, with its tip at x = -0.9.
    static const std::vector<Vector2> points{{-0.9F, 0.0F},  {-0.1F, 0.75F},  {-0.1F, 0.32F},
                                             {0.85F, 0.32F}, {0.85F, -0.32F}, {-0.1F, -0.32F},
                                             {-0.1F, -0.75F}};
    return Polygon(p, points);
}

float Hazard(Vector2 p) {
    static const std::vector<Vector2> outer{{0.0F, 0.85F}, {-0.92F, -0.72F}, {0.92F, -0.72F}};
    static const std::vector<Vector2> inner{{0.0F, 0.33F}, {-0.4F, -0.38F}, {0.4F, -0.38F}};
    return Union(Outline(Polygon(p, outer), 0.08F), Outline(Polygon(p, inner), 0.06F));
}

float Horn(Vector2 p) {
    static const std::vector<Vector2> body{{-0.85F, -0.22F}, {-0.35F, -0.22F}, {0.2F, -0.62F},
                                           {0.2F, 0.62F},    {-0.35F, 0.22F},  {-0.85F, 0.22F}};
    // Both waves are centred on the horn's mouth at x = 0.2 and open 40 degrees to either side of
    // the +x axis. The outer one reaches 0.84 along that axis, so its line stays inside the
    // square.
    const float waves = Union(Arc(p, {0.2F, 0.0F}, 0.38F, 0.06F, -40.0F, 40.0F),
                              Arc(p, {0.2F, 0.0F}, 0.64F, 0.06F, -40.0F, 40.0F));
    return Union(Polygon(p, body), waves);
}

// The lamp's dome faces left; its beams leave the flat side, dipped for low beam.
float Headlamp(Vector2 p, float dip) {
    // Taking the maximum with p.x + 0.2 cuts the circle off at x = -0.2 and keeps the left part;
    // the outline is drawn after the cut.
    const float dome = Outline(std::max(Circle(p, {-0.2F, 0.0F}, 0.6F), p.x + 0.2F), 0.07F);
    const float flat = Segment(p, {-0.2F, -0.6F}, {-0.2F, 0.6F}, 0.07F);
    // Starts as a point outside any shape, so the union takes over the nearest beam.
    float beams = 1.0F;
    for (const float y : {0.42F, 0.14F, -0.14F, -0.42F}) {
        // Each beam drops by dip along its length: with 0.22 the top one goes from y = 0.42 to
        // 0.20, and with 0 the beams stay level.
        beams = Union(beams, Segment(p, {0.02F, y}, {0.82F, y - dip}, 0.065F));
    }
    return Union(Union(dome, flat), beams);
}

float Camera(Vector2 p) {
    const float body = Union(RoundedBox(p, {0.0F, -0.12F}, {0.86F, 0.55F}, 0.16F),
                             RoundedBox(p, {-0.28F, 0.45F}, {0.26F, 0.16F}, 0.06F));
    // The opening of radius 0.4 is cut before the lens of radius 0.24 is added, which leaves an
    // empty ring between them.
    return Union(Subtract(body, Circle(p, {0.0F, -0.12F}, 0.4F)), Circle(p, {0.0F, -0.12F}, 0.24F));
}

float Mirror(Vector2 p) {
    // A rounded glass on its arm, the glass hollow so it reads as a mirror.
    const float glass = RoundedBox(p, {0.1F, 0.12F}, {0.72F, 0.46F}, 0.3F);
    // The inner box is 0.16 smaller in both half sizes, so the frame has the same width along its
    // straight sides.
    const float rim = Subtract(glass, RoundedBox(p, {0.1F, 0.12F}, {0.56F, 0.3F}, 0.18F));
    const float arm = Segment(p, {-0.35F, -0.3F}, {-0.7F, -0.78F}, 0.12F);
    return Union(rim, arm);
}

float Reverse(Vector2 p) {
    static const std::vector<Vector2> head{{-0.78F, -0.1F}, {-0.12F, -0.1F}, {-0.45F, -0.72F}};
    // The half circle ends at x = 0.45 and -0.45 on y = 0.1, exactly where the leg and the stub
    // begin. The stub ends at -0.12, just inside the arrowhead, whose base is at -0.1, so no gap
    // shows.
    const float bend = Arc(p, {0.0F, 0.1F}, 0.45F, 0.11F, 0.0F, 180.0F);
    const float leg = Segment(p, {0.45F, 0.1F}, {0.45F, -0.55F}, 0.11F);
    const float stub = Segment(p, {-0.45F, 0.1F}, {-0.45F, -0.12F}, 0.11F);
    return Union(Union(bend, leg), Union(stub, Polygon(p, head)));
}

float Tilt(Vector2 p) {
    // Only the phone is drawn in the turned coordinates; the arc and its tips use p and stay
    // upright.
    const Vector2 q = Rotate(p, -18.0F);
    const float phone = Outline(RoundedBox(q, {0.0F, -0.12F}, {0.7F, 0.4F}, 0.12F), 0.07F);
    const float arrows = Arc(p, {0.0F, -0.12F}, 0.95F, 0.05F, 55.0F, 125.0F);
    static const std::vector<Vector2> tipLeft{{-0.72F, 0.55F}, {-0.4F, 0.86F}, {-0.38F, 0.58F}};
    // The mirror image of tipLeft with its last two corners swapped, which keeps the same winding
    // order.
    static const std::vector<Vector2> tipRight{{0.72F, 0.55F}, {0.38F, 0.58F}, {0.4F, 0.86F}};
    return Union(Union(phone, arrows), Union(Polygon(p, tipLeft), Polygon(p, tipRight)));
}

// Ticks every 1000 revolutions (major) and every 500 (minor) over the upper half.
float DialTicks(Vector2 p) {
    const float degrees = std::atan2(p.y, p.x) * Mathf::Rad2Deg;
    const float step = 10.0F;
    // Finds the one nearest tick instead of testing all 19. A sample at 47 degrees gives 4.7,
    // rounds to 5, and is measured against the tick at 50 degrees. The clamp keeps ticks within 0
    // to 180 degrees.
    const float k = Mathf::Clamp(std::round(degrees / step), 0.0F, 18.0F);
    // Even steps are the long ticks, every 20 degrees from 0 to 180, and odd steps the short ones
    // between. Both end at radius 0.94, just inside the arc at 0.97.
    const bool major = static_cast<int>(k) % 2 == 0;
    const float r = k * step * Mathf::Deg2Rad;
    const Vector2 along{std::cos(r), std::sin(r)};
    const float tick = major ? Segment(p, along * 0.74F, along * 0.94F, 0.028F)
                             : Segment(p, along * 0.84F, along * 0.94F, 0.014F);
    return Union(tick, Arc(p, {0, 0}, 0.97F, 0.012F, 0.0F, 180.0F));
}

float Needle(Vector2 p) {
    // Points left, at the dial's 180 degree end, with a short tail to the right. The pivot disc
    // sits at the origin, so turning the picture about its centre turns the needle about its
    // pivot.
    static const std::vector<Vector2> blade{
        {-0.9F, 0.0F}, {0.0F, -0.055F}, {0.2F, -0.035F}, {0.2F, 0.035F}, {0.0F, 0.055F}};
    return Union(Polygon(p, blade), Circle(p, {0, 0}, 0.09F));
}

float Distance(Kind kind, Vector2 p) {
    switch (kind) {
        case Kind::SteeringWheel:
            return SteeringWheel(p);
        case Kind::GasPedal:
            return Pedal(p, {0.5F, 0.92F}, {-0.52F, -0.18F, 0.16F, 0.5F});
        case Kind::BrakePedal:
            return Pedal(p, {0.88F, 0.62F}, {-0.26F, 0.0F, 0.26F});
        case Kind::Handbrake:
            return Handbrake(p);
        case Kind::SteerLeft:
            return Chevron(p);
        case Kind::SteerRight:
            return Chevron(MirrorX(p));
        case Kind::IndicatorLeftOff:
            return Outline(BlockArrow(p), 0.06F);
        case Kind::IndicatorLeftOn:
            return BlockArrow(p);
        case Kind::IndicatorRightOff:
            return Outline(BlockArrow(MirrorX(p)), 0.06F);
        case Kind::IndicatorRightOn:
            return BlockArrow(MirrorX(p));
        case Kind::Hazard:
            return Hazard(p);
        case Kind::Horn:
            return Horn(p);
        case Kind::Headlights:
            return Headlamp(p, 0.22F);
        case Kind::HighBeam:
            return Headlamp(p, 0.0F);
        case Kind::Camera:
            return Camera(p);
        case Kind::Mirror:
            return Mirror(p);
        case Kind::Reverse:
            return Reverse(p);
        case Kind::Tilt:
            return Tilt(p);
        case Kind::DialTicks:
            return DialTicks(p);
        case Kind::DialRedZone:
            // Covers the last 40 degrees at the right end of the dial. Its radius of 0.89 lies
            // within the span of the long ticks, so this picture lines up when laid over DialTicks
            // at the same size.
            return Arc(p, {0, 0}, 0.89F, 0.045F, 0.0F, 40.0F);
        case Kind::Needle:
            return Needle(p);
    }
    // A kind without a case counts as outside everywhere and so gives an empty picture.
    return 1.0F;
}

// Large pictures get more pixels so their thin lines stay crisp.
int PixelsFor(Kind kind) {
    switch (kind) {
        case Kind::SteeringWheel:
        case Kind::DialTicks:
        case Kind::DialRedZone:
        case Kind::Needle:
            return 256;
        default:
            return 128;
    }
}

// The names descriptions give the pictures, after "Control".
constexpr std::array<std::pair<std::string_view, Kind>, 21> NAMES{{
    {"SteeringWheel", Kind::SteeringWheel},
    {"GasPedal", Kind::GasPedal},
    {"BrakePedal", Kind::BrakePedal},
    {"Handbrake", Kind::Handbrake},
    {"SteerLeft", Kind::SteerLeft},
    {"SteerRight", Kind::SteerRight},
    {"IndicatorLeftOff", Kind::IndicatorLeftOff},
    {"IndicatorLeftOn", Kind::IndicatorLeftOn},
    {"IndicatorRightOff", Kind::IndicatorRightOff},
    {"IndicatorRightOn", Kind::IndicatorRightOn},
    {"Hazard", Kind::Hazard},
    {"Horn", Kind::Horn},
    {"Headlights", Kind::Headlights},
    {"HighBeam", Kind::HighBeam},
    {"Camera", Kind::Camera},
    {"Mirror", Kind::Mirror},
    {"Reverse", Kind::Reverse},
    {"Tilt", Kind::Tilt},
    {"DialTicks", Kind::DialTicks},
    {"DialRedZone", Kind::DialRedZone},
    {"Needle", Kind::Needle},
}};

}  // namespace

// The first request for a kind samples its distance function and stores the sprite; later ones
// return that same sprite. The map never drops an entry, so pictures stay alive even when no
// control holds them. A new kind needs a case in Distance, and one in PixelsFor if 128 pixels are
// too few.
std::shared_ptr<const ui::Sprite> VehicleControlSprites::Get(Kind kind) {
    static std::map<Kind, std::shared_ptr<const ui::Sprite>> sprites;
    auto found = sprites.find(kind);
    if (found == sprites.end()) {
        auto sprite = ui::Sprite::Create(
            "VehicleControl" + std::to_string(static_cast<int>(kind)),
            ui::DrawnSprites::DrawDistance(PixelsFor(kind),
                                           [kind](Vector2 p) { return Distance(kind, p); }));
        found = sprites.emplace(kind, std::move(sprite)).first;
    }
    return found->second;
}

void VehicleControlSprites::Offer() {
    for (const auto& [name, kind] : NAMES) {
        const std::string path = "UI/Sprites/Control" + std::string(name);
        if (!Resources::Has(path)) {
            Resources::Register<ui::Sprite>(path, Get(kind));
        }
    }
}

}  // namespace velmora
