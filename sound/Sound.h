#pragma once
#include <memory>

#include "platform/d3dx/Math.h"
#include "resources/Resource.h"
#include "resources/ThreadElement.h"
#include "sound/sslib2/StaticSoundBuffer.h"

class CResourceStream;
class CSoundShard;
namespace sslib2 {
class COggFileReader;
class CStaticSoundBuffer;
class CStreamSoundBuffer;
}  // namespace sslib2

// A sound resource: a sound effect (kind 2, decoded whole into a static
// buffer) or music (kind 7, streamed). It never plays itself: every play
// makes a CSoundShard, a copy of its buffer, positioned in 3D or not.
//
// Buffer kinds: 0 static 2D, 1 stream 2D, 2 static 3D, 3 stream 3D; the 3D
// kinds fall back to their 2D kind when the audio controller has no 3D.
// The loading job of a sound effect: the file found and its Ogg Vorbis data
// decoded whole, without the sound device, for the main thread to make the
// buffer from.
class CSoundThreadElement : public CThreadElement {
 public:
  CSoundThreadElement();
  ~CSoundThreadElement() override;
  void ClearResults();

  bool m_Found = false;
  bool m_Ogg = false;
  std::unique_ptr<sslib2::COggFileReader> m_pReader;  // closed once decoded
  sslib2::DecodedSound m_Decoded;
};

class CSound : public CResource {
 public:
  enum { kStatic2D = 0, kStream2D = 1, kStatic3D = 2, kStream3D = 3 };

  CSound();
  int Load() override;
  void Unload() override;
  ~CSound() override;
  // A sound effect loads in halves (the file and its decoding in the job);
  // music streams from its file and loads whole: null.
  CThreadElement* BeginLoad() override;
  void FinishLoad(CThreadElement* job) override;
  static unsigned LoadJob(CThreadElement* job);

  // Stores the path and the root when they are not null, and the buffer kind.
  void SetSource(int bufferKind, const char* path, const char* root);
  int GetBufferKind() const { return m_BufferKind; }

  // Plays a copy: null without a device, a current camera or a buffer, and
  // when the 2D form played instead (no 3D, or no 3D part on the copy).
  // A kept copy goes on the sound controller's live list; otherwise the
  // caller owns it.
  CSoundShard* Play(const d3dx::Vector3* position, bool loop, bool nonPositional, bool keep);
  // A kept copy, once, at full volume, without 3D settings.
  void PlayDirect();

  bool IsStreamed() const { return m_BufferKind == kStream2D || m_BufferKind == kStream3D; }
  sslib2::CStreamSoundBuffer* GetStreamBuffer() const { return m_pStreamBuffer.get(); }
  sslib2::CStaticSoundBuffer* GetStaticBuffer() const { return m_pStaticBuffer.get(); }
  // The master copy's buffer, or null.
  bool HasBuffer() const;

 private:
  void SetKind();
  bool CreateBuffer();
  // Copy, pan from x, volume, play, keep.
  void Play2D(const d3dx::Vector3* position, long volume, bool loop);
  // A kept copy made from the master buffer, or null.
  CSoundShard* Duplicate(bool nonPositional, bool keep);

  int m_BufferKind = 0;
  std::unique_ptr<CResourceStream> m_pStream;
  std::unique_ptr<CSoundShard> m_pMaster;
  std::unique_ptr<sslib2::CStreamSoundBuffer> m_pStreamBuffer;
  std::unique_ptr<sslib2::CStaticSoundBuffer> m_pStaticBuffer;
  std::unique_ptr<sslib2::COggFileReader> m_pReader;
  CSoundThreadElement m_Job;
};
