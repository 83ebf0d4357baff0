// make_bench_files: writes the generated workloads that bundle_bench times
// against its floors, with the tests' fixture builders:
//
//   photoshop_200.abr   200 sampled tips of 1000 x 1000 pixels and 20
//                       patterns of 1000 x 1000 (grey, RGB and indexed in
//                       turn), PackBits, and 200 presets, each naming its
//                       own tip and every tenth a pattern as well
//   photoshop_50.abr    the same with 50 tips and 5 patterns: a quarter,
//                       for how the import grows with the file
//   procreate_50.brushset
//                       50 brushes, each with its own 2048 x 2048 grey
//                       Shape.png and Grain.png (400 MiB of grey pixels,
//                       past the 256 MiB one import keeps)
//   procreate_8.brushset, procreate_32.brushset
//                       the first 8 and 32 of them: within what an import
//                       keeps, for how it grows
//
//   make_bench_files DIR
//
// The pixels come from a fixed sequence, so every run writes the same files.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "abr_fixtures.h"
#include "fixtures.h"
#include "procreate_fixtures.h"

namespace {

using fixtures::AbrValue;
using fixtures::Bytes;

constexpr uint32_t kSide = 1000;

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
    std::printf("%-60s %12zu bytes\n", path.string().c_str(), bytes.size());
}

// A fixed pseudo-random byte sequence (a linear congruential generator).
struct Grain {
    uint32_t state;
    uint8_t Next() {
        state = state * 1664525u + 1013904223u;
        return uint8_t(state >> 24);
    }
};

// A sampled tip as painters make them: a disc of grainy paint, darker to
// its middle, on nothing; the ring outside packs into runs, the inside
// mostly into literals.
Bytes TipPixels(uint32_t seed) {
    Bytes grey(size_t(kSide) * kSide, 0);
    Grain grain{seed};
    const double middle = (kSide - 1) / 2.0, radius = kSide * 0.45;
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            const double distance = std::hypot(double(x) - middle, double(y) - middle) / radius;
            if (distance < 1.0) grey[size_t(y) * kSide + x] = uint8_t(128 * (1.0 - distance) + (grain.Next() >> 1));
        }
    }
    return grey;
}

// A paper texture: grain over a slow wave.
Bytes PatternPlane(uint32_t seed) {
    Bytes plane(size_t(kSide) * kSide);
    Grain grain{seed};
    for (size_t i = 0; i < plane.size(); ++i) {
        plane[i] = uint8_t(96 + 64 * std::sin(double(i % kSide) / 37.0) + (grain.Next() >> 3));
    }
    return plane;
}

std::string IdOf(const char* kind, uint32_t n) {
    char id[40];
    std::snprintf(id, sizeof id, "%s-%04u-4c1d-9a63-0d4b8e7f1a21", kind, n);
    return id;
}

Bytes PhotoshopFile(uint32_t tips, uint32_t patterns) {
    Bytes sampled, patterned;
    for (uint32_t n = 0; n < tips; ++n) {
        const Bytes entry = fixtures::AbrSampledEntry(IdOf("tip", n), 2, kSide, kSide, 8, true, TipPixels(n + 1));
        sampled.insert(sampled.end(), entry.begin(), entry.end());
    }
    Bytes palette(768);
    for (size_t i = 0; i < 256; ++i) {
        palette[3 * i] = uint8_t(i);
        palette[3 * i + 1] = uint8_t(255 - i);
        palette[3 * i + 2] = uint8_t(i / 2);
    }
    for (uint32_t n = 0; n < patterns; ++n) {
        const uint32_t mode = 1 + n % 3;  // grey, indexed, RGB
        std::vector<Bytes> planes{PatternPlane(1000 + n)};
        if (mode == 3) {
            planes.push_back(PatternPlane(2000 + n));
            planes.push_back(PatternPlane(3000 + n));
        }
        const Bytes entry = fixtures::AbrPatternEntry(IdOf("paper", n), "Paper " + std::to_string(n), mode, kSide,
                                                      kSide, planes, true, mode == 2 ? palette : Bytes());
        patterned.insert(patterned.end(), entry.begin(), entry.end());
    }
    std::vector<AbrValue> presets;
    for (uint32_t n = 0; n < tips; ++n) {
        std::vector<fixtures::AbrItem> items{
            {"Nm  ", fixtures::AbrText("Grain " + std::to_string(n))},
            {"Brsh", fixtures::AbrObject("sampledBrush", {{"Dmtr", fixtures::AbrUnit("#Pxl", 200)},
                                                          {"Angl", fixtures::AbrUnit("#Ang", 0)},
                                                          {"Rndn", fixtures::AbrPercent(100)},
                                                          {"Spcn", fixtures::AbrPercent(25)},
                                                          {"sampledData", fixtures::AbrText(IdOf("tip", n))},
                                                          {"Nm  ", fixtures::AbrText("Tip " + std::to_string(n))}})},
            {"useTipDynamics", fixtures::AbrBool(true)},
            {"szVr", fixtures::AbrDynamic(2, 10)},
        };
        if (n % 10 == 0 && n / 10 < patterns) {
            items.push_back({"useTexture", fixtures::AbrBool(true)});
            items.push_back(
                {"Txtr", fixtures::AbrObject("Ptrn", {{"Nm  ", fixtures::AbrText("Paper")},
                                                      {"Idnt", fixtures::AbrText(IdOf("paper", n / 10))}})});
            items.push_back({"textureDepth", fixtures::AbrPercent(50)});
        }
        presets.push_back(fixtures::AbrObject("brushPreset", items));
    }
    return fixtures::AbrSectionFile(
        6, 2, {{"samp", sampled}, {"patt", patterned}, {"desc", fixtures::AbrPresetsPayload(presets)}});
}

constexpr int kProcreateSide = 2048;

// A shape as painters make them: a soft disc whose edge is ragged grain.
Bytes ShapePng(uint32_t seed) {
    Bytes grey(size_t(kProcreateSide) * kProcreateSide, 0);
    Grain grain{seed};
    const double middle = (kProcreateSide - 1) / 2.0, radius = kProcreateSide * 0.45;
    for (int y = 0; y < kProcreateSide; ++y) {
        for (int x = 0; x < kProcreateSide; ++x) {
            const double distance = std::hypot(double(x) - middle, double(y) - middle) / radius;
            const uint8_t edge = grain.Next();
            if (distance < 0.8 || (distance < 1.0 && edge > uint8_t(255 * (distance - 0.8) * 5))) {
                grey[size_t(y) * kProcreateSide + size_t(x)] = 255;
            }
        }
    }
    return fixtures::EncodePng(kProcreateSide, kProcreateSide, 1, grey);
}

// A grain: a slow wave under fine noise.
Bytes GrainPng(uint32_t seed) {
    Bytes grey(size_t(kProcreateSide) * kProcreateSide);
    Grain grain{seed};
    for (size_t i = 0; i < grey.size(); ++i) {
        grey[i] = uint8_t(128 + 60 * std::sin(double(i % kProcreateSide) / 53.0) + (grain.Next() >> 4));
    }
    return fixtures::EncodePng(kProcreateSide, kProcreateSide, 1, grey);
}

std::vector<fixtures::ProcreateBrushFixture> ProcreateBrushes(uint32_t count) {
    using velmo::fixtures::CurveValue;
    std::vector<fixtures::ProcreateBrushFixture> brushes;
    for (uint32_t n = 0; n < count; ++n) {
        fixtures::ProcreateBrushFixture brush;
        char folder[40];
        std::snprintf(folder, sizeof folder, "5B0E3C1A-7D42-4F8E-9A61-%012u", n);
        brush.folder = folder;
        brush.keys = {{"name", std::string("Grain Brush ") + std::to_string(n)},
                      {"paintSize", 0.05 + 0.001 * n},
                      {"minSize", 0.0},
                      {"maxSize", 1.0},
                      {"plotSpacing", 0.02},
                      {"paintOpacity", 0.9},
                      {"dynamicsGlazedFlow", 0.8},
                      {"dynamicsPressureSize", 1.0},
                      {"dynamicsPressureSizeCurve", CurveValue{{{0, 0.1}, {0.5, 0.4}, {1, 1}}}},
                      {"dynamicsPressureOpacity", 0.5},
                      {"shapeRotation", 1.0},
                      {"grainDepth", 0.6},
                      {"textureScale", 4.0},
                      {"textureApplication", int64_t(1)},
                      {"bundledShapePath", velmo::fixtures::UnsetValue{}},
                      {"bundledGrainPath", velmo::fixtures::UnsetValue{}}};
        brush.shape = ShapePng(100 + n);
        brush.grain = GrainPng(200 + n);
        brushes.push_back(std::move(brush));
    }
    return brushes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        WriteFile(dir / "photoshop_50.abr", PhotoshopFile(50, 5));
        WriteFile(dir / "photoshop_200.abr", PhotoshopFile(200, 20));
        const std::vector<fixtures::ProcreateBrushFixture> brushes = ProcreateBrushes(50);
        for (const size_t count : {size_t(8), size_t(32), size_t(50)}) {
            const std::vector<fixtures::ProcreateBrushFixture> first(brushes.begin(), brushes.begin() + count);
            WriteFile(dir / ("procreate_" + std::to_string(count) + ".brushset"), fixtures::ProcreateBrushSet(first));
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
