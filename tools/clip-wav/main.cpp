// clip-wav OUT_DIR [NAME...]: writes the named game clips (every one without names) to
// OUT_DIR/NAME.wav, 16-bit mono PCM at the synthesis rate, and prints per clip its length, peak,
// RMS, the samples at full scale and how long it took to make.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/sound/game_clip_library.h"

namespace {

// Shifts the low byte out first, so the file's byte order does not depend on the machine's: 0x1234
// in 2 bytes goes out as 34, then 12.
void PutLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xffu));
}

bool WriteWav(const std::filesystem::path& path, const engine::AudioClip& clip) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto samples = clip.Samples();
    const auto channels = static_cast<uint32_t>(clip.Channels());
    const auto rate = static_cast<uint32_t>(clip.SampleRate());
    // Two bytes for each value in Samples(). The size is known before anything is written, so the
    // header needs no patching afterwards.
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data chunk's header make 36.
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    // Bytes per second, then bytes per frame: mono at 44100 Hz gives 88200 and 2.
    PutLe(out, rate * channels * 2, 4);
    PutLe(out, channels * 2, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (const float s : samples) {
        // Clamped before scaling, because a louder sample would not fit in 16 bits. 1.0 becomes
        // 32767, -1.0 becomes -32767 and 0.5 becomes 16384.
        const auto value = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutLe(out, static_cast<uint16_t>(value), 2);
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: clip-wav OUT_DIR [NAME...]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // With ec a failure does not throw; a folder that is still missing shows up when WriteWav
    // cannot open its file.
    std::filesystem::create_directories(dir, ec);
    const std::vector<std::string_view> wanted(argv + 2, argv + argc);
    int written = 0;
    for (size_t i = 0; i < game::kGameClipCount; ++i) {
        const auto id = static_cast<game::GameClipId>(i);
        const std::string_view name = game::GameClipName(id);
        // A name given twice still writes one file, and an unknown name passes silently if another
        // one matches.
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end()) continue;
        const auto start = std::chrono::steady_clock::now();
        const engine::ClipPtr clip = game::MakeGameClip(id);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        double energy = 0.0;
        size_t full = 0;
        for (const float s : clip->Samples()) {
            energy += static_cast<double>(s) * s;
            // The comparison adds 0 or 1, counting samples of either sign.
            full += std::fabs(s) >= 0.999f;
        }
        // The divisor is at least 1, so an empty clip gives an RMS of 0 instead of dividing by
        // zero.
        const double rms = std::sqrt(energy / static_cast<double>(std::max<size_t>(1, clip->Samples().size())));
        const std::filesystem::path path = dir / (std::string(name) + ".wav");
        if (!WriteWav(path, *clip)) {
            std::fprintf(stderr, "clip-wav: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("%-16s %6.2f s  peak %.3f  rms %.4f  at full scale %zu  made in %.1f ms\n", std::string(name).c_str(),
                    clip->Seconds(), clip->Peak(), rms, full, ms);
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "clip-wav: no clip of those names\n");
        return 2;
    }
    return 0;
}
