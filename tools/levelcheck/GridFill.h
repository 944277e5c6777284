// The flood fill the checker's grids share: every cell 4-connected to a start cell that the
// caller's rule lets in, visited once.
#pragma once

#include <cstddef>  // std::size_t
#include <vector>

namespace velmora::levelcheck {

// From `start` (a cell index row * columns + column, already taken by the caller), takes every
// neighbour for which `take(index)` returns true (it marks the cell itself, so each cell is taken
// once), and goes on from those.
template <typename Take>
void FillFrom(std::size_t start, int columns, int rows, Take&& take) {
    std::vector<std::size_t> stack{start};
    const auto width = static_cast<std::size_t>(columns);
    while (!stack.empty()) {
        const std::size_t at = stack.back();
        stack.pop_back();
        const int c = static_cast<int>(at % width);
        const int r = static_cast<int>(at / width);
        const int neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto& n : neighbours) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= columns || n[1] >= rows) {
                continue;
            }
            const std::size_t next =
                static_cast<std::size_t>(n[1]) * width + static_cast<std::size_t>(n[0]);
            if (take(next)) {
                stack.push_back(next);
            }
        }
    }
}

}  // namespace velmora::levelcheck
