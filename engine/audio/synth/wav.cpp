/*
 * Writes a 44-byte PCM header followed by the samples, every number going out low byte first
 * through put16 and put32.
 */
#include "engine/audio/synth/wav.h"

#include <cstdint>
#include <fstream>

#include "engine/audio/synth/clip_synth.h"
#include "engine/core/log.h"

namespace rf {

namespace {

void put16(std::ofstream& f, uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  f.write(b, 2);
}
void put32(std::ofstream& f, uint32_t v) {
  put16(f, static_cast<uint16_t>(v & 0xffff));
  put16(f, static_cast<uint16_t>(v >> 16));
}

}  // namespace

bool writeWav(const std::filesystem::path& path, const SynthClip& clip) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  const uint32_t data = static_cast<uint32_t>(clip.samples.size() * 2);
  f.write("RIFF", 4);
  // Counts what follows this field: 4 bytes of form type, 24 of format chunk and 8 of data header,
  // so 100 samples give 36 + 200 = 236.
  put32(f, 36 + data);
  f.write("WAVEfmt ", 8);
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, 1);  // mono
  put32(f, kSynthSampleRate);
  put32(f, kSynthSampleRate * 2);
  put16(f, 2);
  put16(f, 16);
  f.write("data", 4);
  put32(f, data);
  for (int16_t s : clip.samples) put16(f, static_cast<uint16_t>(s));
  // Pushes buffered bytes out first, so the test below also catches a late write failure.
  f.flush();
  if (!f) {
    log::error("sound: cannot write '{}'", path.string());
    return false;
  }
  return true;
}

}  // namespace rf
