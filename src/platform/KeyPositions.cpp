#include "platform/KeyPositions.h"

#include <utility>

namespace KeyPositions {

namespace {

// Virtual key code to the kernel's input code of the same key; X key codes are those plus 8.
constexpr std::pair<std::uint32_t, std::uint8_t> positions[] = {
    {0, 30},    {1, 31},    {2, 32},    {3, 33},    {4, 35},    {5, 34},    {6, 44},    {7, 45},
    {8, 46},    {9, 47},    {11, 48},   {12, 16},   {13, 17},   {14, 18},   {15, 19},   {16, 21},
    {17, 20},   {18, 2},    {19, 3},    {20, 4},    {21, 5},    {22, 7},    {23, 6},    {24, 13},
    {25, 10},   {26, 8},    {27, 12},   {28, 9},    {29, 11},   {30, 27},   {31, 24},   {32, 22},
    {33, 26},   {34, 23},   {35, 25},   {36, 28},   {37, 38},   {38, 36},   {39, 40},   {40, 37},
    {41, 39},   {42, 43},   {43, 51},   {44, 53},   {45, 49},   {46, 50},   {47, 52},   {48, 15},
    {49, 57},   {50, 41},   {51, 14},   {53, 1},    {76, 96},   {96, 63},   {97, 64},   {98, 65},
    {99, 61},   {100, 66},  {101, 67},  {103, 87},  {109, 68},  {111, 88},  {118, 62},  {120, 60},
    {122, 59},  {123, 105}, {124, 106}, {125, 108}, {126, 103}, {117, 111}, {105, 183}, {107, 184},
    {113, 185}, {106, 186}, {64, 187},  {79, 188},  {80, 189},  {90, 190},
};

constexpr std::uint8_t offset = 8;

} // namespace

std::optional<std::uint8_t> xKeyCode(std::uint32_t virtualKeyCode) {
    for (const auto& [code, input] : positions)
        if (code == virtualKeyCode)
            return std::uint8_t(input + offset);
    return std::nullopt;
}

std::optional<std::uint32_t> virtualKeyCode(std::uint32_t xKeyCode) {
    for (const auto& [code, input] : positions)
        if (std::uint32_t(input + offset) == xKeyCode)
            return code;
    return std::nullopt;
}

} // namespace KeyPositions
