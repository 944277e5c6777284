// Collects the objects of one career level in map metres (x right, y down, rectangles by their
// centre) and writes them as a Tiled JSON map in the level format of docs/levels.md.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace velmora::levelgen {

struct CarSize {
    int vehicleID = 0;
    double lengthM = 0.0;
    double widthM = 0.0;
};

class LevelBuilder {
public:
    static constexpr int PIXELS_PER_METRE = 32;
    // Where every gate's arm stops when lifted, in degrees about its hinge.
    static constexpr double GATE_OPEN_ANGLE = -80.0;

    LevelBuilder(int mode, int levelNumber, std::string title, double widthM, double heightM);

    // A rectangle centred on (cx, cy), `width` along its own x axis and `height` along its own y
    // axis, turned `rotation` degrees clockwise.
    struct Rect {
        double cx = 0.0;
        double cy = 0.0;
        double width = 0.0;
        double height = 0.0;
        double rotation = 0.0;
    };

    // Targets take the next play order; the lettering is filled in by Write ("P" for a lone
    // target, else the order).
    int Target(const Rect& bay);
    void Start(double x, double y, double headingDegrees);
    void Gate(const Rect& arm, bool hingeLeft, int targetOrder);
    void Cone(double x, double y);
    void Barrier(const Rect& rect);
    void Wall(const Rect& rect);
    // A wall from (x0, y0) to (x1, y1), axis-aligned.
    void WallSpan(double x0, double y0, double x1, double y1);
    void Kerb(const Rect& rect);
    // The car's length lies along the rectangle's y axis.
    void ParkedCar(double cx, double cy, double rotation, const CarSize& car);
    // What closes the lot along the map's edge; both stop a car.
    enum class Edge { Wall, Barrier };
    // The lot's closed edge: four pieces of `thickness` along the map's edges, meeting without
    // overlap, named "Edge Wall <n>" or "Edge Barrier <n>" apart from the lot's own objects.
    void Boundary(double thickness, Edge edge);

    int TargetCount() const { return targetCount_; }
    // The Tiled JSON text.
    std::string Write() const;

private:
    struct Property {
        std::string name;
        std::string type;
        std::string text;
        double number = 0.0;
    };
    struct Object {
        std::string type;
        std::string name;
        Rect rect;
        bool point = false;
        std::vector<Property> properties;
    };

    Object& Add(std::string type, const std::string& baseName, const Rect& rect,
                bool point = false);

    int mode_;
    int levelNumber_;
    std::string title_;
    double widthM_;
    double heightM_;
    int targetCount_ = 0;
    std::vector<Object> objects_;
    std::map<std::string, int> nameCounters_;
};

}  // namespace velmora::levelgen
