#include "ui/SoftwareRasterizer.h"

#include <gtest/gtest.h>

// Renderer strings as drivers report them: the CPU rasterizers, and hardware ones whose strings
// mention LLVM (Mesa's AMD compiler) without being one.
TEST(SoftwareRasterizer, NamesTheRasterizersThatRunOnTheCpu) {
    const struct {
        const char* renderer;
        bool software;
    } rows[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader "
         "driver-5.0.0)",
         true},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3070/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SoftwareRasterizer::names(QString::fromLatin1(row.renderer)), row.software)
            << row.renderer;
}
