/*
 * Allocates a cartridge and places it; the caller takes over the pointer.
 */
#include "games/EmptyCartridgeMaker.h"

#include "games/EmptyCartridge.h"

CObject* MakeEmptyCartridge(const d3dx::Vector3& position) {
  auto* cartridge = new CEmptyCartridge();
  cartridge->MoveTo(position, 0);
  return cartridge;
}
