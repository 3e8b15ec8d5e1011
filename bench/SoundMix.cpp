// Decoding and mixing cost of the sound library: 16 streamed pieces of
// music (each with its refill thread) and 32 static 3D effects mixed for 60
// seconds of audio on a manual device, against plain vorbisfile decoding of
// the same files in the same run. Plain decoding mixes nothing, so the
// ratio compares like with like: the library's CPU without its mixing
// (decoding, refills and their waits) against plain decoding. The mixing
// and the share of one core that 60 seconds of playing takes are printed
// beside it.
#include <time.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/Device.h"
#include "platform/sound/SoundBuffer.h"
#include "sound/sslib2/OggFileReader.h"
#include "sound/sslib2/StaticSoundBuffer.h"
#include "sound/sslib2/StreamSoundBuffer.h"
#include "tests/sound/support/OggEncoder.h"

namespace {

constexpr int kStreams = 16;
constexpr int kEffects = 32;
constexpr unsigned kRate = 44100;
constexpr double kSeconds = 60.0;

double CpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Memory {
  const std::string* bytes;
  size_t position;
};

size_t MemRead(void* dst, size_t size, size_t count, void* user) {
  errno = 0;
  Memory* m = static_cast<Memory*>(user);
  const size_t left = m->bytes->size() - m->position;
  size_t n = size ? std::min(count, left / size) : 0;
  std::memcpy(dst, m->bytes->data() + m->position, n * size);
  m->position += n * size;
  return n;
}

int MemSeek(void* user, ogg_int64_t offset, int whence) {
  Memory* m = static_cast<Memory*>(user);
  long long base = whence == SEEK_CUR ? static_cast<long long>(m->position)
                   : whence == SEEK_END ? static_cast<long long>(m->bytes->size())
                                        : 0;
  const long long target = base + offset;
  if (target < 0 || target > static_cast<long long>(m->bytes->size())) return -1;
  m->position = static_cast<size_t>(target);
  return 0;
}

long MemTell(void* user) { return static_cast<long>(static_cast<Memory*>(user)->position); }

// Plain decoding of `bytes` until `frames` frames came out, starting over
// at the end as a looping piece does; without a count, once to the end.
void DecodePlain(const std::string& bytes, double frames = -1.0) {
  Memory m{&bytes, 0};
  OggVorbis_File vf;
  const ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return;
  const int channels = ov_info(&vf, -1)->channels;
  std::vector<char> buf(4096);
  double done = 0;
  int link = 0;
  while (frames < 0 || done < frames) {
    const long got = ov_read(&vf, buf.data(), static_cast<int>(buf.size()), 0, 2, 1, &link);
    if (got <= 0) {
      if (frames < 0 || ov_pcm_seek(&vf, 0) != 0) break;
      continue;
    }
    done += static_cast<double>(got) / (2 * channels);
  }
  ov_clear(&vf);
}

std::string MakeFile(int channels, unsigned samples, float frequency, std::vector<std::string> comments) {
  kelvo_test::OggTone tone;
  tone.channels = channels;
  tone.rate = static_cast<int>(kRate);
  tone.samples = samples;
  tone.frequency = frequency;
  tone.amplitude = 0.2f;
  tone.comments = std::move(comments);
  return kelvo_test::EncodeOgg(tone);
}

}  // namespace

int main() {
  std::printf("encoding test files...\n");
  std::vector<std::string> music, effects;
  for (int i = 0; i < 4; ++i) {
    music.push_back(MakeFile(2, kRate * 20, 220.0f + 55.0f * i, {"TITLE=bench", "LOOPSTART=" + std::to_string(kRate)}));
  }
  for (int i = 0; i < 8; ++i) {
    effects.push_back(MakeFile(1, kRate / 2 + kRate / 4 * i, 600.0f + 100.0f * i, {"LOOPSTART=0"}));
  }

  // Plain vorbisfile: every stream for 60 s, every effect once.
  const double plainStart = CpuSeconds();
  for (int i = 0; i < kStreams; ++i) DecodePlain(music[i % music.size()], kSeconds * kRate);
  for (int i = 0; i < kEffects; ++i) DecodePlain(effects[i % effects.size()]);
  const double plain = CpuSeconds() - plainStart;

  // The sound library.
  const double start = CpuSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  auto device = platform::sound::Device::CreateManual(kRate, 1024);
  std::vector<std::unique_ptr<sslib2::COggFileReader>> readers;
  std::vector<std::unique_ptr<sslib2::CStreamSoundBuffer>> streams;
  std::vector<std::unique_ptr<sslib2::CStaticSoundBuffer>> statics;
  for (int i = 0; i < kStreams; ++i) {
    const std::string& bytes = music[i % music.size()];
    auto reader = std::make_unique<sslib2::COggFileReader>();
    auto stream = std::make_unique<sslib2::CStreamSoundBuffer>(false);
    if (!reader->OpenMemory(bytes.data(), bytes.size()) ||
        !stream->Create(device.get(), reader.get(), platform::sound::kThreadPriorityAboveNormal)) {
      std::fprintf(stderr, "stream %d could not be made\n", i);
      return 1;
    }
    stream->SetVolumeLinear(-3000);
    stream->SetPanLinear(i * 1000 - 8000);
    stream->Play(true);
    readers.push_back(std::move(reader));
    streams.push_back(std::move(stream));
  }
  for (int i = 0; i < kEffects; ++i) {
    const std::string& bytes = effects[i % effects.size()];
    auto reader = std::make_unique<sslib2::COggFileReader>();
    auto effect = std::make_unique<sslib2::CStaticSoundBuffer>(true);
    if (!reader->OpenMemory(bytes.data(), bytes.size()) || !effect->Create(device.get(), reader.get())) {
      std::fprintf(stderr, "effect %d could not be made\n", i);
      return 1;
    }
    reader->Close();
    effect->GetBuffer()->Get3D()->SetPosition({static_cast<float>(i - 16), 0.0f, 5.0f}, platform::sound::kApplyImmediate);
    effect->Play(true);
    readers.push_back(std::move(reader));
    statics.push_back(std::move(effect));
  }

  // One segment per step: each stream passes one notification, and the
  // step waits for every refill thread to have handled it.
  const unsigned segmentFrames = streams[0]->GetSegmentSize() / 4;
  const unsigned steps = static_cast<unsigned>(kSeconds * kRate / segmentFrames);
  std::vector<int16_t> out(segmentFrames * 2);
  double mixing = 0.0;
  const double mainBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  for (unsigned s = 1; s <= steps; ++s) {
    const double before = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    device->Render(out.data(), segmentFrames);
    mixing += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
    for (auto& stream : streams) {
      while (stream->GetRefillCount() < s) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  const double mainThread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainBefore;
  for (auto& stream : streams) {
    if (!stream->IsPlaying()) std::fprintf(stderr, "a stream stopped early\n");
  }
  streams.clear();
  statics.clear();
  const double ours = CpuSeconds() - start;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double audio = static_cast<double>(steps) * segmentFrames / kRate;

  std::printf("audio mixed:              %.1f s (%d streams, %d effects)\n", audio, kStreams, kEffects);
  std::printf("plain vorbisfile decoding: %.3f s CPU\n", plain);
  std::printf("sound library, all threads: %.3f s CPU (%.3f s wall)\n", ours, wall);
  std::printf("  of which mixing (main thread): %.3f s CPU\n", mixing);
  std::printf("  main thread waiting for the refills: %.3f s CPU\n", mainThread - mixing);
  std::printf("with mixing, against plain decoding: %.2f\n", ours / plain);
  std::printf("ratio against plain decoding (mixing left out): %.2f\n", (ours - mixing) / plain);
  std::printf("share of one core while playing: %.2f %%\n", 100.0 * ours / audio);
  return 0;
}
