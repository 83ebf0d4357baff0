// make_bench_files: writes the generated workloads that bundle_bench times
// against its floors, with the tests' fixture builders:
//
//   photoshop_200.abr   200 sampled tips of 1000 x 1000 pixels and 20
//                       patterns of 1000 x 1000 (grey, RGB and indexed in
//                       turn), PackBits, and 200 presets, each naming its
//                       own tip and every tenth a pattern as well
//   photoshop_50.abr    the same with 50 tips and 5 patterns: a quarter,
//                       for how the import grows with the file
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
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
