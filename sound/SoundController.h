#pragma once
#include <memory>
#include <vector>

#include "core/Object.h"
#include "sound/SoundQueue.h"
#include "sound/SoundShard.h"

class CSound;

// Sound effects in the scene: the kept copies that still play and the
// queued requests (music switches), run at each update.
class CSoundController : public CObject {
 public:
  CSoundController();
  ~CSoundController() override;

  // The life step, then every finished copy leaves the live list and is
  // deleted, then the queued requests run in order.
  int32_t Update() override;
  // Stops and deletes every kept copy.
  void StopAll();

  void AddShard(CSoundShard* shard) { m_Live.emplace_back(shard); }
  void AddRequest(int kind, CSound* sound, const d3dx::Vector3& position);
  // Drops every queued request naming the sound (it is going away).
  void ForgetSound(const CSound* sound);

  const std::vector<std::unique_ptr<CSoundShard>>& GetLive() const { return m_Live; }
  size_t GetQueueSize() const { return m_Queue.size(); }

 private:
  std::vector<std::unique_ptr<CSoundQueue>> m_Queue;
  std::vector<std::unique_ptr<CSoundShard>> m_Live;
};

// The one instance, made and deleted by the engine object.
extern CSoundController* g_pSoundController;
