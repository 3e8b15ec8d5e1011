#pragma once

class CResource;
class CResourceController;
class CStringResource;
class CTexture;
class CTextureFont;

// The resources that drawing and user-interface code reads directly, bound
// by name after the primary registration; a name not found stays null.
class CCommonResources {
 public:
  static constexpr int kCount = 18;
  // The names in table order.
  static const char* const kNames[kCount];
  // The kind of each entry (17 the string table, 15 the two fonts, 0 the rest).
  static const int kKinds[kCount];

  explicit CCommonResources(CResourceController* owner) : m_pOwner(owner) {}

  // Looks every name up with the manager's GetResource.
  void Bind();
  CResource* Get(int index) const { return index >= 0 && index < kCount ? m_Entries[index] : nullptr; }

  CStringResource* UILogin() const;
  CTextureFont* FontJp16() const;
  CTextureFont* FontJp32() const;
  // Entry by name among the textures of the table ("uiwindowedge", "spark",
  // ...); null for another name or a missing texture.
  CTexture* Texture(const char* name) const;

 private:
  CResource* m_Entries[kCount] = {};
  CResourceController* m_pOwner;
};
