/*
 * Implements the device's resource interfaces on ordinary heap memory. Textures, cube textures and
 * surfaces keep their pixels in LevelMemory, vertex and index buffers share a byte-vector base,
 * and declarations and shaders hand back what they were constructed with. Each resource class
 * joins its device interface with Labelled, so one object serves both the caller and the call log.
 * A surface made for a texture level works on the texture's own memory and depends on that texture
 * staying alive.
 */
#pragma once
// The objects of the recording device: plain memory, a label for the call
// log ("texture1", "vs2") and nothing drawn.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/LevelMemory.h"
#include "platform/gfx/device.h"

namespace gfx::record {

// Every recording object can say what it is in the call log.
class Labelled {
 public:
  explicit Labelled(std::string label) : label_(std::move(label)) {}
  virtual ~Labelled() = default;
  const std::string& Label() const { return label_; }

 private:
  std::string label_;
};

// The label of any device object; "null" for none.
std::string LabelOf(const Object* object);

// Textures, cube textures and surfaces of their own in the default pool
// that exist now, over every recording device of the process: what a
// device reset needs released first.
size_t LiveDefaultPoolObjects();

class RecordSurface : public Surface, public Labelled {
 public:
  // A surface with its own memory.
  RecordSurface(std::string label, const SurfaceDesc& desc);
  // A level of a texture: the memory is the texture's; the surface keeps
  // the texture alive.
  RecordSurface(std::string label, const SurfaceDesc& desc, Object* owner, LevelMemory* level);
  ~RecordSurface() override;

  SurfaceDesc GetDesc() const override { return desc_; }
  Result LockRect(LockedRect& out, const Rect* rect, uint32_t flags) override;
  Result UnlockRect() override;
  // Goes through level_, so a caller need not know whether the storage belongs to this surface or
  // to a texture.
  LevelMemory& Memory() { return *level_; }

 private:
  SurfaceDesc desc_;
  LevelMemory own_;
  LevelMemory* level_;
  Object* owner_ = nullptr;
};

class RecordTexture : public Texture, public Labelled {
 public:
  RecordTexture(std::string label, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                Format format, Pool pool);
  ~RecordTexture() override;
  uint32_t GetLevelCount() const override { return static_cast<uint32_t>(levels_.size()); }
  Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const override;
  Result GetSurfaceLevel(uint32_t level, Surface** out) override;
  Result LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) override;
  Result UnlockRect(uint32_t level) override;
  // The index is not checked: level must be below GetLevelCount().
  LevelMemory& Level(uint32_t level) { return levels_[level]; }

 private:
  uint32_t usage_;
  Pool pool_;
  // Level surfaces hold plain pointers to these elements, so the vector must not be resized while
  // such a surface exists; a reallocation would leave the pointers dangling.
  std::vector<LevelMemory> levels_;
};

class RecordCubeTexture : public CubeTexture, public Labelled {
 public:
  RecordCubeTexture(std::string label, uint32_t edge, uint32_t levels, uint32_t usage, Format format, Pool pool);
  ~RecordCubeTexture() override;
  uint32_t GetLevelCount() const override { return levelCount_; }
  Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const override;
  Result GetCubeMapSurface(CubeFace face, uint32_t level, Surface** out) override;
  Result LockRect(CubeFace face, uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) override;
  Result UnlockRect(CubeFace face, uint32_t level) override;

 private:
  LevelMemory* Find(CubeFace face, uint32_t level);
  uint32_t usage_;
  Pool pool_;
  // Kept apart from levels_, whose size counts the levels of all six faces and not of one.
  uint32_t levelCount_;
  // All levels of one face lie together: with 4 levels per face, level 1 of the face numbered 2 is
  // element 2 * 4 + 1 = 9.
  std::vector<LevelMemory> levels_;  // face-major
};

// Storage shared by both buffer kinds. Its Lock and Unlock are not virtual and do not implement
// the device interface by themselves; the derived classes override the interface's methods and
// forward here.
class RecordBuffer {
 public:
  // The vector starts with length zero bytes, so contents read before the first write are defined.
  RecordBuffer(uint32_t length) : bytes_(length) {}
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  Result Unlock();
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  bool locked_ = false;
};

class RecordVertexBuffer : public VertexBuffer, public Labelled, public RecordBuffer {
 public:
  RecordVertexBuffer(std::string label, const BufferDesc& desc) : Labelled(std::move(label)),
      RecordBuffer(desc.length), desc_(desc) {}
  BufferDesc GetDesc() const override { return desc_; }
  // The call must name RecordBuffer: a plain Lock would find this override again and recurse
  // without end.
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
    return RecordBuffer::Lock(offset, size, data, flags);
  }
  Result Unlock() override { return RecordBuffer::Unlock(); }

 private:
  BufferDesc desc_;
};

class RecordIndexBuffer : public IndexBuffer, public Labelled, public RecordBuffer {
 public:
  RecordIndexBuffer(std::string label, const BufferDesc& desc) : Labelled(std::move(label)),
      RecordBuffer(desc.length), desc_(desc) {}
  BufferDesc GetDesc() const override { return desc_; }
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
    return RecordBuffer::Lock(offset, size, data, flags);
  }
  Result Unlock() override { return RecordBuffer::Unlock(); }

 private:
  BufferDesc desc_;
};

class RecordVertexDeclaration : public VertexDeclaration, public Labelled {
 public:
  RecordVertexDeclaration(std::string label, std::vector<VertexElement> elements)
      : Labelled(std::move(label)), elements_(std::move(elements)) {}
  // Points into the vector, so it is valid only as long as the declaration lives; no count comes
  // with it.
  const VertexElement* Elements() const override { return elements_.data(); }

 private:
  std::vector<VertexElement> elements_;
};

class RecordVertexShader : public VertexShader, public Labelled {
 public:
  RecordVertexShader(std::string label, d3dx::ShaderProgram program)
      : Labelled(std::move(label)), program_(std::move(program)) {}
  // A reference to the shader's own copy; it must not outlive the shader.
  const d3dx::ShaderProgram& Program() const override { return program_; }

 private:
  d3dx::ShaderProgram program_;
};

class RecordPixelShader : public PixelShader, public Labelled {
 public:
  RecordPixelShader(std::string label, d3dx::ShaderProgram program)
      : Labelled(std::move(label)), program_(std::move(program)) {}
  const d3dx::ShaderProgram& Program() const override { return program_; }

 private:
  d3dx::ShaderProgram program_;
};

}  // namespace gfx::record
