// The cell grid the checker's searches share: square cells over a rectangle of the map (x across,
// z down the map), their indices and centres, the cells near a box, and the flood fill over
// 4-neighbours.
#pragma once

#include <algorithm>  // std::max, std::min
#include <cmath>      // std::ceil, std::floor
#include <cstddef>    // std::size_t
#include <vector>

#include "DrivePlanner.h"  // DistanceToBox
#include "platform/content/LevelContent.h"
#include "platform/runtime/Math.h"

namespace velmora::levelcheck {

struct CellGrid {
    // `width` by `height` metres from the corner (`originX`, `originZ`), at least one cell each
    // way.
    CellGrid(float cellM, float originXM, float originZM, float widthM, float heightM)
        : cell(cellM),
          originX(originXM),
          originZ(originZM),
          columns(std::max(1, static_cast<int>(std::ceil(widthM / cellM)))),
          rows(std::max(1, static_cast<int>(std::ceil(heightM / cellM)))) {}

    std::size_t size() const {
        return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    }
    bool Contains(int column, int row) const {
        return column >= 0 && row >= 0 && column < columns && row < rows;
    }
    int Column(float x) const { return static_cast<int>(std::floor((x - originX) / cell)); }
    int Row(float z) const { return static_cast<int>(std::floor((z - originZ) / cell)); }
    std::size_t Index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(column);
    }
    Vector2 Center(int column, int row) const {
        return {originX + (static_cast<float>(column) + 0.5F) * cell,
                originZ + (static_cast<float>(row) + 0.5F) * cell};
    }

    // Calls `mark(index)` for every cell whose centre lies within `grow` of `box`.
    template <typename Mark>
    void ForCellsNear(const OrientedBox& box, float grow, Mark&& mark) const {
        float minX = box.center.x;
        float maxX = box.center.x;
        float minZ = box.center.y;
        float maxZ = box.center.y;
        for (const Vector2& corner : box.Corners()) {
            minX = std::min(minX, corner.x);
            maxX = std::max(maxX, corner.x);
            minZ = std::min(minZ, corner.y);
            maxZ = std::max(maxZ, corner.y);
        }
        const int firstColumn = std::max(0, Column(minX - grow));
        const int lastColumn = std::min(columns - 1, Column(maxX + grow));
        const int firstRow = std::max(0, Row(minZ - grow));
        const int lastRow = std::min(rows - 1, Row(maxZ + grow));
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                if (DistanceToBox(box, Center(column, row)) <= grow) {
                    mark(Index(column, row));
                }
            }
        }
    }

    // From `start` (a cell index, already taken by the caller), takes every neighbour for which
    // `take(index)` returns true (it marks the cell itself, so each cell is taken once), and goes
    // on from those.
    template <typename Take>
    void FillFrom(std::size_t start, Take&& take) const {
        std::vector<std::size_t> stack{start};
        const auto width = static_cast<std::size_t>(columns);
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            const int c = static_cast<int>(at % width);
            const int r = static_cast<int>(at / width);
            const int neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
            for (const auto& n : neighbours) {
                if (Contains(n[0], n[1])) {
                    const std::size_t next = Index(n[0], n[1]);
                    if (take(next)) {
                        stack.push_back(next);
                    }
                }
            }
        }
    }

    float cell;
    float originX;
    float originZ;
    int columns;
    int rows;
};

}  // namespace velmora::levelcheck
