/*
 * Drives the engine's sound code from files on disk to mixed samples. A fixture writes Ogg tones
 * into a temporary game folder, brings up the audio controller on a device that mixes when Render
 * is called, and hands out loaded sounds. Tests start effects and music through the free
 * functions, the sound controller or script commands, then judge them by channel peaks, the live
 * list and the current music. That state hangs on globals such as g_pAudioControler, CurrentCamera
 * and g_BGMVolume, so a test calls Start first and TearDown takes things apart in a fixed order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/Device.h"
#include "platform/sound/Listener.h"
#include "platform/sound/SoundBuffer.h"
#include "core/Engine.h"
#include "core/Form.h"
#include "core/SceneAssembleror.h"
#include "render/RendererHooks.h"
#include "render/SimpleTextures2D.h"
#include "resources/Texture.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "sound/AudioControler.h"
#include "sound/BGM.h"
#include "sound/PlaySound.h"
#include "sound/Sound.h"
#include "sound/SoundController.h"
#include "sound/SoundShard.h"
#include "sound/sslib2/StreamSoundBuffer.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/sound/support/OggEncoder.h"
#include "tests/support/LogCapture.h"

namespace {

namespace ps = platform::sound;
using kelvo_test::EncodeOgg;
using kelvo_test::OggTone;

std::string Tone(float seconds) {
  OggTone tone;
  // The length is given in samples, so 0.25 becomes 11025 and 2.0 becomes 88200. Tests that wait
  // for a sound to end count their frames against these numbers.
  tone.samples = static_cast<unsigned>(44100 * seconds);
  return EncodeOgg(tone);
}

// Peak of each output channel over some mixed frames.
struct Peak {
  int left = 0;
  int right = 0;
  // Silence means exact zeros in both channels, with no threshold, so even the faintest leftover
  // of a stopped sound counts as heard.
  bool Silent() const { return left == 0 && right == 0; }
};

// The engine's sound side on a manual device: an audio controller, the
// sound controller, a current camera and a resource manager over a game
// folder holding "se\beep" (0.25 s), "se\hum" (1 s) and "bgm\tune" and
// "bgm\other" (2 s each).
class SoundLayer : public ::testing::Test {
 protected:
  // The order matters. The files exist before the resource controller is made, and
  // g_pAudioControler is set before Initialize runs. Manual devices are switched on just around
  // Initialize, so the setting does not leak into later tests. If the ready check fails, Start
  // returns with controller_ and camera_ still null.
  void Start(bool use3D) {
    folder_.Write("resource/kelvo/se/beep.ogg", Tone(0.25f));
    folder_.Write("resource/kelvo/se/hum.ogg", Tone(1.0f));
    folder_.Write("resource/kelvo/bgm/tune.ogg", Tone(2.0f));
    folder_.Write("resource/kelvo/bgm/other.ogg", Tone(2.0f));
    resources_ = std::make_unique<CResourceController>();
    ps::Device::UseManualDevices(true);
    audio_ = std::make_unique<CAudioControler>();
    audio_->m_Use3D = use3D;
    g_pAudioControler = audio_.get();
    audio_->Initialize(nullptr);
    ps::Device::UseManualDevices(false);
    ASSERT_TRUE(audio_->m_DeviceReady);
    controller_ = std::make_unique<CSoundController>();
    camera_ = std::make_unique<CCamera>();
    CurrentCamera = camera_.get();
    g_BGMVolume = 10000;
  }
  // Goes from users to what they use: playing copies stop first, then sounds are unloaded while
  // resources_ still exists, and the audio controller goes last, after the global pointer to it is
  // cleared. The null checks cover a Start that returned early. The volume is put back because
  // g_BGMVolume outlives the fixture.
  void TearDown() override {
    if (controller_) controller_->StopAll();
    if (resources_) resources_->UnloadLevelResources();
    for (CSound* s : loaded_) s->Unload();
    controller_.reset();
    camera_.reset();
    resources_.reset();
    g_pAudioControler = nullptr;
    audio_.reset();
    g_BGMVolume = 10000;
  }

  // Gives null when the name is unknown or the resource is not a CSound. A sound whose Load fails
  // is still returned, so a non-null result alone does not prove that there is something to play.
  CSound* Load(int kind, const char* name) {
    auto* sound = dynamic_cast<CSound*>(resources_->GetResource(kind, name));
    if (sound && sound->Load() == 0) loaded_.push_back(sound);
    return sound;
  }

  // Moves playback on by the given number of frames, since the manual device mixes on request.
  // Tests use it both to listen and to let time pass: 44100 frames are one second of these tones.
  Peak Mix(unsigned frames) {
    std::vector<int16_t> out(frames * 2);
    audio_->GetDevice()->Render(out.data(), frames);
    Peak p;
    for (unsigned i = 0; i < frames; ++i) {
      // Output is interleaved, left sample first. Widening to int before taking the absolute value
      // keeps -32768 representable as 32768.
      p.left = std::max(p.left, std::abs(static_cast<int>(out[2 * i])));
      p.right = std::max(p.right, std::abs(static_cast<int>(out[2 * i + 1])));
    }
    return p;
  }

  // Mixes one ring segment of the music and waits for its refill thread to
  // handle the notification that passed.
  Peak MixSegment(CSound* music) {
    sslib2::CStreamSoundBuffer* stream = music->GetStreamBuffer();
    // Both values are read before mixing. The refill thread may answer as soon as the notification
    // passes, and a count read afterwards could already include that refill, leaving the loop
    // below waiting for one that does not come.
    const bool playing = stream->IsPlaying();
    const unsigned before = stream->GetRefillCount();
    // The segment size is in bytes. Halving it gives the frames of one segment when a frame of the
    // music takes two bytes, as with 16-bit mono.
    const Peak p = Mix(stream->GetSegmentSize() / 2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A stopped stream has no refill to wait for, so the loop is skipped. The deadline of ten
    // seconds keeps a stuck thread from hanging the test; on a timeout the peak is returned as
    // usual.
    while (playing && stream->GetRefillCount() == before && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    return p;
  }

  // Declared first and therefore destroyed last, so the folder outlasts the members below that
  // work with its files.
  kelvo_test::ResourceGameFolder folder_;
  std::unique_ptr<CResourceController> resources_;
  std::unique_ptr<CAudioControler> audio_;
  std::unique_ptr<CSoundController> controller_;
  std::unique_ptr<CCamera> camera_;
  // Plain pointers to sounds found through resources_, kept so that TearDown can unload them
  // before it releases that controller.
  std::vector<CSound*> loaded_;
};

TEST_F(SoundLayer, TwoDimensionalPlayByNamePansByTheXOfThePosition) {
  Start(false);
  CSound* beep = Load(RESOURCE_SOUND_EFFECT, "beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->GetBufferKind(), CSound::kStatic2D);  // no 3D: the static 3D kind falls back
  // The last two fields say which channels must carry sound. The value 3e7 fits an int by itself;
  // it is the pan worked out from it that does not, so this row tests the conversion and not just
  // the input.
  struct Case {
    const char* what;
    bool positioned;
    float x;
    bool left, right;
  } cases[] = {
      {"no position: centred", false, 0.0f, true, true},
      {"x -100: all left", true, -100.0f, true, false},
      {"x 100: all right", true, 100.0f, false, true},
      {"x 200: a pan past the range is refused, centred", true, 200.0f, true, true},
      {"x 3e7: too large a pan for an int, centred", true, 3e7f, true, true},
      {"x 1e30: too large for an int, centred", true, 1e30f, true, true},
      {"x -1e30: too small for an int, centred", true, -1e30f, true, true},
      {"x NaN: centred", true, std::nanf(""), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.positioned) {
      PlaySoundByName("beep", d3dx::Vector3(c.x, 0.0f, 0.0f));
    } else {
      PlaySoundByName("beep");
    }
    ASSERT_EQ(controller_->GetLive().size(), 1u);
    // 2048 frames are well inside the 11025 of the beep, so it is still sounding when the peaks
    // are taken.
    const Peak p = Mix(2048);
    EXPECT_EQ(p.left > 0, c.left);
    EXPECT_EQ(p.right > 0, c.right);
    // Without this the rest of the beep would sound on into the next case, spoiling both its count
    // of one live copy and its channel peaks.
    controller_->StopAll();
  }
  PlaySoundByName("missing");
  PlaySoundByName("missing", d3dx::Vector3());
  EXPECT_TRUE(controller_->GetLive().empty());
}

TEST_F(SoundLayer, ThreeDimensionalPlayFollowsTheCameraAndTheDistanceMode) {
  Start(true);
  CSound* beep = Load(RESOURCE_SOUND_EFFECT, "beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->GetBufferKind(), CSound::kStatic3D);
  camera_->m_Position = d3dx::Vector3(1.0f, 2.0f, 3.0f);

  const d3dx::Vector3 near(1.0f, 2.0f, 4.0f);
  // The last argument decides ownership. False gives the copy to the caller, who must delete it;
  // true leaves it in the controller's live list, as later tests do.
  CSoundShard* shard = PlaySoundEx(beep, &near, false, false, false);
  ASSERT_NE(shard, nullptr);
  ps::Vector3 listenerAt;
  // The camera was moved after Start and no Update has run since, so the listener can have its
  // position only from the play call itself.
  ASSERT_TRUE(audio_->GetListener()->GetPosition(listenerAt));
  EXPECT_EQ(listenerAt, (ps::Vector3{1.0f, 2.0f, 3.0f}));
  // The starting values differ from the expected ones, so a getter that left its output untouched
  // would fail the checks below.
  float minDistance = 0, maxDistance = -1;
  uint32_t mode = 99;
  shard->m_p3DBuffer->GetMinDistance(minDistance);
  shard->m_p3DBuffer->GetMaxDistance(maxDistance);
  shard->m_p3DBuffer->GetMode(mode);
  EXPECT_EQ(minDistance, 5.0f);
  EXPECT_EQ(maxDistance, 0.0f);  // no fog range set
  EXPECT_EQ(mode, ps::kMode3DNormal);
  EXPECT_TRUE(controller_->GetLive().empty());  // not kept: ours
  delete shard;

  // Without a position, or non-positional, 3D processing is off.
  for (bool withPosition : {false, true}) {
    // The fourth argument, which makes the sound non-positional, is true in both passes. The
    // second pass therefore shows that it wins over a position that is given.
    CSoundShard* flat = PlaySoundEx(beep, withPosition ? &near : nullptr, false, true, false);
    ASSERT_NE(flat, nullptr);
    flat->m_p3DBuffer->GetMode(mode);
    EXPECT_EQ(mode, ps::kMode3DDisable);
    delete flat;
  }

  // In ignore-distance mode a far sound is as loud as a near one.
  audio_->m_IgnoreDistance = true;
  Peak heard[2];
  const d3dx::Vector3 spots[2] = {near, d3dx::Vector3(1.0f, 2.0f, 100003.0f)};
  for (int i = 0; i < 2; ++i) {
    // The copy is destroyed at the end of each pass, so the second mix does not contain the first
    // beep. The far spot is 100000 units from the camera, the near one a single unit.
    std::unique_ptr<CSoundShard> s(PlaySoundEx(beep, &spots[i], false, false, false));
    ASSERT_NE(s, nullptr);
    heard[i] = Mix(2048);
  }
  EXPECT_GT(heard[0].left, 0);
  // Allows five per cent of the near peak plus one step for rounding.
  EXPECT_NEAR(heard[1].left, heard[0].left, heard[0].left / 20 + 1);

  // No current camera: nothing plays.
  CurrentCamera = nullptr;
  // Keeping is requested here, so the empty live list afterwards shows that a refused play leaves
  // no entry behind.
  EXPECT_EQ(PlaySoundEx(beep, &near, false, false, true), nullptr);
  EXPECT_EQ(PlaySoundEx(nullptr, &near, false, false, true), nullptr);
  EXPECT_TRUE(controller_->GetLive().empty());
}

// The maximum distance is twice the far fog distance that
// "Renderer.SetFogRange" gives, whatever fog the last draw left set.
TEST_F(SoundLayer, PositionedSoundsReachTwiceTheFarFogDistance) {
  Start(true);
  CSound* beep = Load(RESOURCE_SOUND_EFFECT, "beep");
  ASSERT_NE(beep, nullptr);
  CEngine engine;
  CBitmapControler renderer;
  g_pBitmapControler = &renderer;
  CSceneAssembleror interpreter;
  interpreter.ExecuteStatement("Renderer.SetFogRange,10,250", nullptr, nullptr);
  // Run after the command, so the two sources of fog distances disagree: twice the last drawn fog
  // would give 0, twice the commanded 250 gives the expected 500.
  renderer.SetFog(0.0f, 0.0f);  // as a 2D draw leaves it
  const d3dx::Vector3 at(0.0f, 0.0f, 20.0f);
  std::unique_ptr<CSoundShard> shard(PlaySoundEx(beep, &at, false, false, false));
  // Cleared before the assertion, which may leave the test early, so that the global does not keep
  // pointing at the local renderer.
  g_pBitmapControler = nullptr;
  ASSERT_NE(shard, nullptr);
  float maxDistance = -1;
  shard->m_p3DBuffer->GetMaxDistance(maxDistance);
  EXPECT_FLOAT_EQ(maxDistance, 500.0f);
}

TEST_F(SoundLayer, KeptCopiesLeaveTheLiveListOnceFinished) {
  Start(true);
  CSound* beep = Load(RESOURCE_SOUND_EFFECT, "beep");
  CSound* hum = Load(RESOURCE_SOUND_EFFECT, "hum");
  ASSERT_TRUE(beep && hum);
  PlaySoundDirect(beep);
  PlaySoundEx(hum, nullptr, true, true, true);  // looping ambience
  ASSERT_EQ(controller_->GetLive().size(), 2u);
  // Nothing has been mixed yet, so this update must not mistake a copy that has just started for a
  // finished one.
  controller_->Update();
  EXPECT_EQ(controller_->GetLive().size(), 2u);
  // 22050 frames are twice the length of the beep but half that of the hum.
  Mix(44100 / 2);  // the beep has ended
  controller_->Update();
  ASSERT_EQ(controller_->GetLive().size(), 1u);
  // Two seconds are twice the length of the hum, so it would have ended by now had it not been
  // looping.
  Mix(44100 * 2);
  controller_->Update();
  EXPECT_EQ(controller_->GetLive().size(), 1u);  // the loop stays
  EXPECT_FALSE(Mix(1024).Silent());
  controller_->StopAll();
  EXPECT_TRUE(controller_->GetLive().empty());
  EXPECT_TRUE(Mix(1024).Silent());
}

TEST_F(SoundLayer, ACopyStillPlayingKeepsItsSamplesAcrossAReload) {
  Start(true);
  CSound* hum = Load(RESOURCE_SOUND_EFFECT, "hum");
  ASSERT_NE(hum, nullptr);
  PlaySoundEx(hum, nullptr, true, true, true);
  Mix(1024);
  // Unloading drops the sound's own buffer, while the copy in the live list goes on playing from
  // samples that must stay valid.
  hum->Unload();
  EXPECT_FALSE(hum->HasBuffer());
  EXPECT_FALSE(Mix(4096).Silent());
  // Called on the sound directly, not through the fixture's helper: hum is already in loaded_, so
  // TearDown unloads the new buffer too.
  EXPECT_EQ(hum->Load(), 0);
  EXPECT_FALSE(Mix(4096).Silent());
  controller_->Update();
  EXPECT_EQ(controller_->GetLive().size(), 1u);
}

TEST_F(SoundLayer, MusicSwitchesAtTheNextUpdateAndRestartsOnlyWhenStopped) {
  Start(true);
  CSound* tune = Load(RESOURCE_MUSIC, "tune");
  CSound* other = Load(RESOURCE_MUSIC, "other");
  ASSERT_TRUE(tune && other);
  EXPECT_EQ(tune->GetBufferKind(), CSound::kStream2D);

  QueueBGM(tune);
  EXPECT_EQ(GetCurrentBGM(), nullptr);
  EXPECT_TRUE(Mix(1024).Silent());
  controller_->Update();
  EXPECT_EQ(GetCurrentBGM(), tune);
  // Waiting for the refill also settles the decoder position. With no mixing between the two
  // readings that follow, they can differ only if the second request restarted the music.
  EXPECT_FALSE(MixSegment(tune).Silent());

  // The same music again while it plays changes nothing.
  unsigned position = 0, again = 0;
  tune->GetStreamBuffer()->GetCurrentPosition(position);
  QueueBGM(tune);
  controller_->Update();
  tune->GetStreamBuffer()->GetCurrentPosition(again);
  EXPECT_EQ(again, position);

  // Stopped, the same request starts it from the beginning.
  StopBGM();
  // Stopping keeps the music as the current one, so being current does not imply playing. That is
  // why the next request for the same tune has to look at whether it still plays.
  EXPECT_EQ(GetCurrentBGM(), tune);
  EXPECT_TRUE(Mix(1024).Silent());
  QueueBGM(tune);
  controller_->Update();
  EXPECT_TRUE(tune->GetStreamBuffer()->IsPlaying());
  tune->GetStreamBuffer()->GetCurrentPosition(again);
  EXPECT_LT(again, position + tune->GetStreamBuffer()->GetSegmentSize());

  // A switch stops the old music.
  QueueBGM(other);
  controller_->Update();
  EXPECT_EQ(GetCurrentBGM(), other);
  EXPECT_FALSE(tune->GetStreamBuffer()->IsPlaying());
  EXPECT_TRUE(other->GetStreamBuffer()->IsPlaying());

  // Sound effects are not music.
  CSound* beep = Load(RESOURCE_SOUND_EFFECT, "beep");
  // Neither an effect nor null may replace the current music.
  PlayBGM(beep);
  PlayBGM(nullptr);
  EXPECT_EQ(GetCurrentBGM(), other);
}

TEST_F(SoundLayer, MusicVolumeFadesTheCurrentMusic) {
  Start(true);
  CSound* tune = Load(RESOURCE_MUSIC, "tune");
  ASSERT_NE(tune, nullptr);
  // Set before the music starts, and ApplyBGMVolume is not called, so PlayBGM has to apply the
  // volume itself. The setting is converted on the way: the buffer reports -1506, not -5000.
  g_BGMVolume = -5000;
  PlayBGM(tune);
  long volume = 0;
  tune->GetStreamBuffer()->GetVolume(volume);
  EXPECT_EQ(volume, -1506);

  // A fade: the volume stepped down frame by frame.
  int last = 1 << 30;
  // The first limit lies above any 16-bit peak, so the first step passes and later ones may not be
  // louder than the step before. The lowest setting must give exact silence.
  for (int v : {10000, 0, -2500, -5000, -7500, -10000}) {
    g_BGMVolume = v;
    ApplyBGMVolume();
    const Peak p = Mix(2048);
    EXPECT_LE(p.left, last) << v;
    last = p.left;
  }
  EXPECT_EQ(last, 0);
  g_BGMVolume = 10000;
  ApplyBGMVolume();
  // The mixes add up to 14336 of the tune's 88200 frames, so the music is still running and is
  // heard again once the volume returns.
  EXPECT_GT(Mix(2048).left, 0);
}

TEST_F(SoundLayer, TheCurrentMusicIsDroppedWhenItIsUnloadedOrDeleted) {
  Start(true);
  CSound* tune = Load(RESOURCE_MUSIC, "tune");
  ASSERT_NE(tune, nullptr);
  PlayBGM(tune);
  ASSERT_EQ(GetCurrentBGM(), tune);
  tune->Unload();
  EXPECT_EQ(GetCurrentBGM(), nullptr);
  // With no current music, both calls must simply do nothing.
  StopBGM();
  ApplyBGMVolume();
  EXPECT_TRUE(Mix(2048).Silent());

  // A sound deleted with a request still queued: the request goes with it.
  auto* level = new CSound();
  // Made by hand instead of through resources_, so that the test owns the sound and may delete it.
  level->SetSource(CSound::kStream2D, "bgm\\tune", folder_.EnginePath("resource\\kelvo").c_str());
  ASSERT_EQ(level->Load(), 0);
  PlayBGM(level);
  ASSERT_EQ(GetCurrentBGM(), level);
  // The sound is now both current and queued, and deleting it has to clear both places. The Update
  // at the end would otherwise reach a request for a deleted sound.
  QueueBGM(level);
  delete level;
  EXPECT_EQ(GetCurrentBGM(), nullptr);
  EXPECT_EQ(controller_->GetQueueSize(), 0u);
  controller_->Update();
}

TEST_F(SoundLayer, BadSoundFilesAreLoggedAndStaySilent) {
  Start(true);
  const std::string whole = Tone(0.5f);
  folder_.Write("resource/kelvo/se/text.ogg", "this is not a sound\n");
  folder_.Write("resource/kelvo/bgm/text.ogg", "this is not a sound\n");
  // Forty bytes end inside the first Ogg page: 27 bytes of page header, one lacing byte and the
  // 30-byte Vorbis identification header make 58.
  folder_.Write("resource/kelvo/se/short.ogg", whole.substr(0, 40));
  folder_.Write("resource/kelvo/bgm/short.ogg", whole.substr(0, 40));
  const std::string root = folder_.EnginePath("resource\\kelvo");
  // An unreadable file gives -1, but an absent one gives 0 and still no buffer. Callers must
  // therefore ask HasBuffer, not just the result, before they count on sound.
  struct Case {
    const char* path;
    int kind;
    int result;
    const char* log;
  } cases[] = {
      {"se\\text", CSound::kStatic3D, -1, "CSound::Load - not an Ogg Vorbis sound"},
      {"bgm\\text", CSound::kStream2D, -1, "CSound::Load - not an Ogg Vorbis sound"},
      {"se\\short", CSound::kStatic3D, -1, "CSound::Load - not an Ogg Vorbis sound"},
      {"bgm\\short", CSound::kStream2D, -1, "CSound::Load - not an Ogg Vorbis sound"},
      {"se\\absent", CSound::kStatic3D, 0, "CSound::Load - sound file not found"},
      {"bgm\\absent", CSound::kStream2D, 0, "CSound::Load - sound file not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    kelvo_test::LogCapture log;
    CSound sound;
    sound.SetSource(c.kind, c.path, root.c_str());
    EXPECT_EQ(sound.Load(), c.result);
    EXPECT_TRUE(log.HasReport(c.log, c.path)) << log.Text();
    EXPECT_FALSE(sound.HasBuffer());
    // The three ways to play are tried in turn, and a sound without a buffer must get through them
    // without a live entry, a current music or a sample of output.
    EXPECT_EQ(PlaySoundEx(&sound, nullptr, true, true, true), nullptr);
    sound.PlayDirect();
    PlayBGM(&sound);
    EXPECT_EQ(GetCurrentBGM(), nullptr);
    EXPECT_TRUE(controller_->GetLive().empty());
    EXPECT_TRUE(Mix(2048).Silent());
  }

  // Not loaded before the device is ready.
  CAudioControler none;
  // This controller was not initialised, so the load fails although the beep file exists. The
  // fixture's controller is put back before the local one goes out of scope.
  g_pAudioControler = &none;
  CSound early;
  early.SetSource(CSound::kStatic3D, "se\\beep", root.c_str());
  EXPECT_EQ(early.Load(), -1);
  g_pAudioControler = audio_.get();
}

TEST_F(SoundLayer, MusicCutShortPlaysWhatItHasThenStops) {
  Start(true);
  // Cut in the middle of the audio pages: the headers and the last page
  // found still open, the data ends early.
  const std::string whole = Tone(8.0f);
  folder_.Write("resource/kelvo/bgm/cut.ogg", whole.substr(0, whole.size() / 3));
  CSound cut;
  cut.SetSource(CSound::kStream2D, "bgm\\cut", folder_.EnginePath("resource\\kelvo").c_str());
  // Whether a file with no proper end opens at all is up to the decoder, so a refusal skips the
  // test. HasBuffer is asked too, because Load can return 0 without making one.
  if (cut.Load() != 0 || !cut.HasBuffer()) GTEST_SKIP() << "the decoder refused the cut file";
  PlayBGM(&cut);
  ASSERT_EQ(GetCurrentBGM(), &cut);
  bool stopped = false;
  // The limit only keeps a stream that does not stop from looping here for good; the loop normally
  // ends once the data has run out.
  for (int i = 0; i < 80 && !stopped; ++i) {
    MixSegment(&cut);
    stopped = !cut.GetStreamBuffer()->IsPlaying();
  }
  EXPECT_TRUE(stopped);
  const auto begin = std::chrono::steady_clock::now();
  cut.Unload();  // ends the refill thread
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));  // a loaded machine's delays
  EXPECT_EQ(GetCurrentBGM(), nullptr);
}

}  // namespace

namespace {

// The "Audio" rows through the command interpreter.
TEST_F(SoundLayer, AudioCommandsPlayStopAndSetTheMusicAndTheModes) {
  Start(true);
  CSound* tune = Load(RESOURCE_MUSIC, "tune");
  CSound* hum = Load(RESOURCE_SOUND_EFFECT, "hum");
  ASSERT_TRUE(tune && hum);
  CSceneAssembleror interpreter;
  // Statements are a command name followed by comma-separated arguments, run here without the two
  // optional pointers.
  auto run = [&](const char* statement) { interpreter.ExecuteStatement(statement, nullptr, nullptr); };
  // The title picture of "tune" shows on the front 2D list.
  ASSERT_TRUE(resources_->AddResource(RESOURCE_TEXTURE, RESOURCE_LEVEL, "bgmtitle_tune", new CTexture()));
  CSimpleTextures2D front;
  // Points at a local list, so it is cleared again below before later commands run.
  g_pSimpleTextures2DFront = &front;

  run("Audio.BGM.Play,tune");
  EXPECT_EQ(GetCurrentBGM(), nullptr);  // queued: the next update switches
  // The title appears as soon as the command runs, while the music itself waits for the next
  // update.
  ASSERT_EQ(front.Children().size(), 1u);
  controller_->Update();
  EXPECT_EQ(GetCurrentBGM(), tune);
  EXPECT_TRUE(tune->GetStreamBuffer()->IsPlaying());
  run("Audio.BGM.SetVolume,2500");
  EXPECT_EQ(g_BGMVolume, 2500);
  run("Audio.BGM.Stop");
  // Unlike Play, Stop takes effect at once, without an update.
  EXPECT_FALSE(tune->GetStreamBuffer()->IsPlaying());
  run("Audio.BGM.Play,nothing");  // unknown music: nothing queued, no title
  controller_->Update();
  EXPECT_EQ(GetCurrentBGM(), tune);
  EXPECT_EQ(front.Children().size(), 1u);
  g_pSimpleTextures2DFront = nullptr;

  // An ambience loop is kept until Ambience.Stop, which stops every copy.
  run("Audio.Ambience.Play,hum");
  run("Audio.Ambience.Play,unknown");
  ASSERT_EQ(controller_->GetLive().size(), 1u);
  EXPECT_FALSE(Mix(2048).Silent());
  run("Audio.Ambience.Stop");
  EXPECT_TRUE(controller_->GetLive().empty());

  run("Audio.SetIgnoreDistanceMode,1");
  EXPECT_TRUE(audio_->m_IgnoreDistance);
  run("Audio.SetIgnoreDistanceMode");  // a missing argument reads as false
  EXPECT_FALSE(audio_->m_IgnoreDistance);

  // The main window's and the renderer's sounds by name go through the
  // global controller.
  ASSERT_EQ(g_pSoundController, controller_.get());
  ASSERT_NE(g_FormHooks.PlaySoundEffect, nullptr);
  ASSERT_NE(g_RendererHooks.PlaySound, nullptr);
  g_FormHooks.PlaySoundEffect("hum");
  g_RendererHooks.PlaySound("hum");
  EXPECT_EQ(controller_->GetLive().size(), 2u);
  // Ambience.Stop empties the whole live list, effects included, so the count of one below belongs
  // to the hum played next.
  run("Audio.Ambience.Stop");

  // A played effect is a kept copy at full volume; an unknown one plays
  // nothing.
  run("Audio.SE.Play,hum");
  run("Audio.SE.Play,unknown");
  EXPECT_EQ(controller_->GetLive().size(), 1u);
  EXPECT_FALSE(Mix(2048).Silent());
}

}  // namespace
