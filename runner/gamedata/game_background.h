// A background image resource: a region of a texture page from the container, with the
// tile-set data of new-format projects. Bitmaps and drawing come with the graphics layer.
#pragma once
#include <cstdint>
#include <memory>
#include "gamedata/texture_page_entry.h"

class CBitmap32;  // the graphics layer makes and reads it

class CGameBackground {
 public:
  virtual ~CGameBackground() = default;
  int32_t width = 0, height = 0;
  bool transparent = false, smooth = false, preload = false;
  int32_t texture = -1;                        // own texture, -1 when none
  TexturePageEntry* pageEntry = nullptr;       // points into the container
  std::shared_ptr<CBitmap32> bitmap;           // own pixels of a background made at run time
  int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0, framesPerTile = 0, tileCount = 0;
  int64_t frameLength = 0;
  const uint8_t* tileIndexTable = nullptr;     // tileCount x framesPerTile int32, inside the container

  int32_t GetWidth() const { return width; }
  int32_t GetHeight() const { return height; }
  bool GetTransparent() const { return transparent; }
  bool GetSmooth() const { return smooth; }
  bool GetPreload() const { return preload; }
};
