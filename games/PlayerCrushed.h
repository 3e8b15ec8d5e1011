#pragma once
#include <cstdint>
#include <memory>

#include "core/Object.h"

class CMesh;
class CPlayerParameterConst;
class CSimpleMesh;

// The wreck a destroyed unit leaves: its model sinks, turns, fades and may
// explode when the wreck's time is up. It is ending from Setup on, drawn
// only while ending, and dies when its life runs out.
class CPlayerCrushed : public CObject {
 public:
  // A new model and an empty record; sink and bomb off, fade on.
  CPlayerCrushed();
  ~CPlayerCrushed() override;

  // Dead; with the bomb flag an explosion at the model of the record's
  // dying bomb diameter, moving with the model's knock-back impulse.
  void Kill() override;
  // The model at half alpha (fading with the fade flag), only while ending.
  void Draw() override;
  // The model moves, sinks and turns.
  void OnUpdate() override;

  // Places the model and starts the wreck's life of `life` frames (times
  // 0.5 to 1.5 at random with `randomLife`); a given record is copied for
  // the bomb's size. The model's motion stands still.
  void Setup(CMesh* mesh, const d3dx::Vector3& position, const d3dx::Vector3& target, const d3dx::Vector3& velocity,
             int32_t life, uint8_t sink, uint8_t bomb, uint8_t fade, CPlayerParameterConst* record, uint8_t spin,
             uint8_t randomLife);

  CSimpleMesh* GetModel() const { return m_pModel.get(); }
  CPlayerParameterConst* GetParameter() const { return m_pParameter.get(); }

  uint8_t m_RandomLife = 0;
  uint8_t m_Spin = 0;

 private:
  std::unique_ptr<CPlayerParameterConst> m_pParameter;

 public:
  uint8_t m_Sink = 0;
  uint8_t m_Bomb = 0;
  uint8_t m_Fade = 1;

 private:
  std::unique_ptr<CSimpleMesh> m_pModel;
};
