#include "sound/Sound.h"

#include <string>

#include "core/Engine.h"
#include "foundation/StdUtils.h"
#include "platform/sound/Device.h"
#include "platform/sound/Listener.h"
#include "platform/sound/SoundBuffer.h"
#include "render/Camera.h"
#include "resources/ResourceStream.h"
#include "sound/AudioControler.h"
#include "sound/BGM.h"
#include "sound/SoundController.h"
#include "sound/SoundShard.h"
#include "sound/sslib2/OggFileReader.h"
#include "sound/sslib2/StaticSoundBuffer.h"
#include "sound/sslib2/StreamSoundBuffer.h"

namespace ps = platform::sound;

namespace {

// Sound effects and music share the extension list of resource kind 2.
constexpr int kSoundStreamKind = 2;
constexpr float kMinDistance = 5.0f;
constexpr float kIgnoreDistance = 1e9f;

// The pan of a flat sound: the x of its position, truncated, times 100. An x
// past +-100 gives a pan the buffer refuses (the sound stays centred); one
// too large for an int, or not a number, gives such a pan without the cast.
int32_t PanFromX(float x) {
  constexpr float kFar = 1e6f;
  if (!(x > -kFar && x < kFar)) return x < 0.0f ? ps::kPanLeft - 1 : ps::kPanRight + 1;
  return static_cast<int32_t>(x) * 100;
}

ps::Device* SoundDevice() { return g_pAudioControler ? g_pAudioControler->GetDevice() : nullptr; }

ps::Vector3 ToSound(const d3dx::Vector3& v) { return {v.x, v.y, v.z}; }

bool Use3D() { return g_pAudioControler && g_pAudioControler->m_Use3D; }

// The listener follows the current camera: its position, its direction (the
// camera's listener-front field only ever holds zero) and up vector,
// standing still; what changed is committed at once.
void RefreshListener(ps::Listener* listener, CCamera* camera) {
  bool changed = false;
  const ps::Vector3 position = ToSound(camera->m_Position);
  ps::Vector3 current;
  if (listener->GetPosition(current) && !(current == position)) {
    listener->SetPosition(position, ps::kApplyDeferred);
    changed = true;
  }
  ps::Vector3 front = ToSound(*camera->GetDirection());
  if (front == ps::Vector3{}) front = {0.0f, 0.0f, 1.0f};
  const ps::Vector3 top = ToSound(camera->m_UpVector);
  ps::Vector3 currentFront, currentTop;
  if (listener->GetOrientation(currentFront, currentTop) && (!(currentFront == front) || !(currentTop == top))) {
    listener->SetOrientation(front, top, ps::kApplyDeferred);
    changed = true;
  }
  ps::Vector3 velocity;
  if (listener->GetVelocity(velocity) && !(velocity == ps::Vector3{})) {
    listener->SetVelocity(ps::Vector3{}, ps::kApplyDeferred);
    changed = true;
  }
  if (changed) listener->CommitDeferredSettings();
}

}  // namespace

CSoundThreadElement::CSoundThreadElement() = default;

CSoundThreadElement::~CSoundThreadElement() = default;

void CSoundThreadElement::ClearResults() {
  m_Found = false;
  m_Ogg = false;
  m_pReader.reset();
  m_Decoded = sslib2::DecodedSound{};
}

CSound::CSound() = default;

CSound::~CSound() {
  Unload();
  if (g_pSoundController) g_pSoundController->ForgetSound(this);
}

void CSound::SetSource(int bufferKind, const char* path, const char* root) {
  SetPath(path, root);
  m_BufferKind = bufferKind;
}

void CSound::SetKind() {
  m_pMaster = std::make_unique<CSoundShard>(false, false);
  const bool use3D = Use3D();
  switch (m_BufferKind) {
    case kStatic3D:
      if (!use3D) m_BufferKind = kStatic2D;
      break;
    case kStream3D:
      if (!use3D) m_BufferKind = kStream2D;
      break;
    default:
      break;
  }
  if (IsStreamed()) {
    m_pStreamBuffer = std::make_unique<sslib2::CStreamSoundBuffer>(m_BufferKind == kStream3D);
  } else {
    m_pStaticBuffer = std::make_unique<sslib2::CStaticSoundBuffer>(m_BufferKind == kStatic3D);
  }
}

bool CSound::CreateBuffer() {
  ps::Device* device = SoundDevice();
  if (m_pStreamBuffer) {
    if (!m_pStreamBuffer->Create(device, m_pReader.get(), ps::kThreadPriorityAboveNormal)) return false;
    m_pMaster->m_pBuffer.reset(m_pStreamBuffer->GetBuffer());
  } else if (m_pStaticBuffer) {
    const bool made = m_pStaticBuffer->Create(device, m_pReader.get());
    // The static buffer holds every sample; the reader stays for its loop count.
    m_pReader->Close();
    if (!made) return false;
    m_pMaster->m_pBuffer.reset(m_pStaticBuffer->GetBuffer());
  }
  return true;
}

int CSound::Load() {
  if (!g_pAudioControler || !g_pAudioControler->m_DeviceReady) return -1;
  Unload();
  SetKind();
  m_pStream = std::make_unique<CResourceStream>();
  m_pStream->SetSource(kSoundStreamKind, m_Path.c_str(), m_Root.empty() ? nullptr : m_Root.c_str());
  if (m_pStream->Open()) {
    // A loose file's count includes the NUL the stream adds after its bytes.
    size_t size = m_pStream->GetSize();
    if (m_pStream->GetOrigin() == 0 && size > 0) --size;
    m_pReader = std::make_unique<sslib2::COggFileReader>();
    if (!m_pReader->OpenMemory(m_pStream->GetData(), size, m_Path.c_str())) {
      GetStdUtils().Report("CSound::Load - not an Ogg Vorbis sound", m_Path.c_str());
      Unload();
      return -1;
    }
    if (!CreateBuffer()) GetStdUtils().Report("CSound::Load - no sound buffer made", m_Path.c_str());
  } else {
    GetStdUtils().Report("CSound::Load - sound file not found", m_Path.c_str());
  }
  if (!IsStreamed()) m_pStream.reset();
  return 0;
}

CThreadElement* CSound::BeginLoad() {
  if (!g_pAudioControler || !g_pAudioControler->m_DeviceReady) return nullptr;
  // The 3D kinds fall back to their 2D kind, never to a streamed one.
  if (IsStreamed()) return nullptr;
  Unload();
  SetKind();
  m_Job.ClearResults();
  m_Job.Set(m_Path.c_str(), m_Root.c_str(), this, &CSound::LoadJob);
  return &m_Job;
}

unsigned CSound::LoadJob(CThreadElement* element) {
  auto* job = static_cast<CSoundThreadElement*>(element);
  job->ClearResults();
  CResourceStream stream;
  stream.SetSource(kSoundStreamKind, job->m_Path.c_str(), job->m_Root.empty() ? nullptr : job->m_Root.c_str());
  if (!stream.Open()) return 0;
  job->m_Found = true;
  // A loose file's count includes the NUL the stream adds after its bytes.
  size_t size = stream.GetSize();
  if (stream.GetOrigin() == 0 && size > 0) --size;
  auto reader = std::make_unique<sslib2::COggFileReader>();
  if (!reader->OpenMemory(stream.GetData(), size, job->m_Path.c_str())) return 0;
  job->m_Ogg = true;
  sslib2::CStaticSoundBuffer::Decode(reader.get(), job->m_Decoded);
  // Every sample is decoded: the reader stays only for its loop count, and
  // the bytes it read from go with the stream.
  reader->Close();
  job->m_pReader = std::move(reader);
  return 0;
}

void CSound::FinishLoad(CThreadElement* element) {
  auto* job = static_cast<CSoundThreadElement*>(element);
  if (!job) return;
  if (!job->m_Found) {
    GetStdUtils().Report("CSound::Load - sound file not found", m_Path.c_str());
  } else if (!job->m_Ogg) {
    GetStdUtils().Report("CSound::Load - not an Ogg Vorbis sound", m_Path.c_str());
    Unload();
  } else {
    m_pReader = std::move(job->m_pReader);
    bool made = false;
    if (m_pStaticBuffer) {
      made = m_pStaticBuffer->Create(SoundDevice(), m_pReader.get(), job->m_Decoded);
      if (made) m_pMaster->m_pBuffer.reset(m_pStaticBuffer->GetBuffer());
    }
    if (!made) GetStdUtils().Report("CSound::Load - no sound buffer made", m_Path.c_str());
  }
  job->ClearResults();
}

void CSound::Unload() {
  ForgetBGM(this);
  // The buffer belongs to the library buffer: the master copy only shows it.
  if (m_pMaster) {
    (void)m_pMaster->m_pBuffer.release();
    m_pMaster.reset();
  }
  // The stream buffer ends its refill thread before the reader and the
  // bytes it decodes from go.
  m_pStreamBuffer.reset();
  m_pStaticBuffer.reset();
  m_pReader.reset();
  m_pStream.reset();
}

bool CSound::HasBuffer() const { return m_pMaster && m_pMaster->m_pBuffer; }

CSoundShard* CSound::Duplicate(bool nonPositional, bool keep) {
  ps::Device* device = SoundDevice();
  if (!device || !HasBuffer()) return nullptr;
  auto shard = std::make_unique<CSoundShard>(nonPositional, keep);
  shard->m_pBuffer = device->DuplicateSoundBuffer(*m_pMaster->m_pBuffer);
  if (!shard->m_pBuffer) return nullptr;
  return shard.release();
}

void CSound::Play2D(const d3dx::Vector3* position, long volume, bool loop) {
  CSoundShard* shard = Duplicate(true, true);
  if (!shard) return;
  // Pan fails on a copy with 3D control: such a copy plays centred.
  shard->m_pBuffer->SetPan(position ? PanFromX(position->x) : 0);
  shard->m_pBuffer->SetVolume(static_cast<int32_t>(volume));
  shard->m_pBuffer->Play(loop ? ps::kPlayLooping : 0);
  if (g_pSoundController) {
    g_pSoundController->AddShard(shard);
  } else {
    delete shard;
  }
}

CSoundShard* CSound::Play(const d3dx::Vector3* position, bool loop, bool nonPositional, bool keep) {
  if (!SoundDevice() || !CurrentCamera || !HasBuffer()) return nullptr;
  if (!Use3D()) {
    Play2D(position, 0, loop);
    return nullptr;
  }
  ps::Listener* listener = g_pAudioControler->GetListener();
  if (listener) RefreshListener(listener, CurrentCamera);

  CSoundShard* shard = Duplicate(nonPositional, keep);
  if (shard) shard->m_p3DBuffer = shard->m_pBuffer->Get3D();
  if (!shard || !shard->m_p3DBuffer) {
    delete shard;
    Play2D(position, 0, false);
    return nullptr;
  }
  ps::Buffer3D* b3d = shard->m_p3DBuffer;
  if (!position || nonPositional) {
    b3d->SetMode(ps::kMode3DDisable, ps::kApplyDeferred);
  } else {
    b3d->SetPosition(ToSound(*position), ps::kApplyDeferred);
    if (g_pAudioControler->m_IgnoreDistance) {
      b3d->SetMinDistance(kIgnoreDistance, ps::kApplyDeferred);
      b3d->SetMaxDistance(kIgnoreDistance, ps::kApplyDeferred);
    } else {
      // The fog range "Renderer.SetFogRange" sets, not the fog state of the
      // last draw, which every pass changes.
      const float fogFar = g_pEngine ? g_pEngine->m_BGController.m_FogFar : 0.0f;
      b3d->SetMinDistance(kMinDistance, ps::kApplyDeferred);
      b3d->SetMaxDistance(fogFar * 2.0f, ps::kApplyDeferred);
    }
  }
  if (listener) listener->CommitDeferredSettings();
  shard->m_pBuffer->SetCurrentPosition(0);
  shard->m_pBuffer->Play(loop ? ps::kPlayLooping : 0);
  if (keep) {
    // Nobody would delete a kept copy without the controller.
    if (!g_pSoundController) {
      delete shard;
      return nullptr;
    }
    g_pSoundController->AddShard(shard);
  }
  return shard;
}

void CSound::PlayDirect() {
  CSoundShard* shard = Duplicate(true, true);
  if (!shard) return;
  shard->m_pBuffer->SetVolume(0);
  shard->m_pBuffer->Play(0);
  if (g_pSoundController) {
    g_pSoundController->AddShard(shard);
  } else {
    delete shard;
  }
}
