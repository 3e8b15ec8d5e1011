/*
 * Serves computed samples through the wave reader interface, with no file behind it. Read fills
 * the caller's buffer from the current position and advances it, and Seek sets that position. They
 * share the end flag: a Read that asks for more than is left raises it, and a successful Seek
 * clears it. After Close both fail. The loop points and count are only stored and handed back;
 * Read does not wrap at them.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "sound/sslib2/WaveReader.h"

namespace kelvo_test {

// A mono 16-bit source whose sample i has the value i % 32000 + 1, so a
// mixed output shows exactly which samples played (0 is silence). It can
// announce more samples than it holds, as a file cut short does.
class FakeWaveReader : public sslib2::CWaveReader {
 public:
  FakeWaveReader(unsigned rate, unsigned total, unsigned available)
      : rate_(rate), total_(total), available_(std::min(available, total)), loopEnd_(total) {}

  static int16_t Value(unsigned sample) { return static_cast<int16_t>(sample % 32000 + 1); }

  void Close() override { open_ = false; }
  bool IsOpen() override { return open_; }
  bool Read(void* buffer, unsigned bytes, unsigned* bytesRead) override {
    if (!open_) return false;
    unsigned samples = bytes / 2;
    const unsigned left = available_ - std::min(position_, available_);
    // Strictly more: with 100 samples left, a read of 200 bytes takes them all and leaves the end
    // flag clear. The next such read still returns true, but with 0 bytes, and raises it.
    if (samples > left) {
      samples = left;
      end_ = true;
    }
    int16_t* out = static_cast<int16_t*>(buffer);
    for (unsigned i = 0; i < samples; ++i) out[i] = Value(position_ + i);
    position_ += samples;
    if (bytesRead) *bytesRead = samples * 2;
    ++reads_;
    return true;
  }
  bool Seek(unsigned sample) override {
    // The limit is the samples held, not those announced; seeking to exactly available_ succeeds.
    if (!open_ || sample > available_) return false;
    position_ = sample;
    end_ = false;
    return true;
  }
  unsigned Tell() override { return position_; }
  bool IsEnd() override { return end_; }
  void GetFormat(platform::sound::WaveFormat& out) override {
    out = platform::sound::WaveFormat{};
    out.formatTag = 1;
    out.channels = 1;
    out.samplesPerSec = rate_;
    out.bitsPerSample = 16;
    out.blockAlign = 2;
    out.avgBytesPerSec = rate_ * 2;
  }
  unsigned GetTotalSamples() override { return total_; }
  unsigned GetLoopStart() override { return loopStart_; }
  void SetLoopStart(unsigned s) override { loopStart_ = s; }
  unsigned GetLoopEnd() override { return loopEnd_; }
  void SetLoopEnd(unsigned s) override { loopEnd_ = s; }
  int GetLoopCount() override { return loopCount_; }
  void SetLoopCount(int c) override { loopCount_ = c; }
  bool IsLong() override { return total_ > kLongSamples; }
  void GetComment(int, std::string& out) override { out.clear(); }

  // Counts the reads that returned true, those of 0 bytes included.
  unsigned reads_ = 0;

 private:
  unsigned rate_;
  unsigned total_;
  unsigned available_;
  unsigned position_ = 0;
  bool open_ = true;
  bool end_ = false;
  unsigned loopStart_ = 0;
  unsigned loopEnd_;
  int loopCount_ = 0;
};

}  // namespace kelvo_test
