// Text layout and drawing in the current font: the text state (font, alignments), splitting a
// text into lines ("#" and line breaks, optional word wrap at a width) and drawing or measuring
// the lines. Separation and wrap width -1 mean the font's line height and no wrap.
// Installed into g_DrawAssets.
#pragma once
#include <cstdint>
#include <vector>

class CFontQF;

// The wrap width that means no wrapping.
constexpr int32_t TEXT_NO_WRAP = 10000000;

// Lines as views into one owned 16-bit buffer, each ending at a 0 written into it.
class TStringList {
 public:
  void Clear();
  int Count() const { return static_cast<int>(starts_.size()); }
  const uint16_t* Line(int i) const { return buffer_.data() + starts_[size_t(i)]; }

 private:
  friend void Text_BuildLines(char* text, int32_t wrapWidth, TStringList* lines, const CFontQF* font);
  std::vector<uint16_t> buffer_;
  std::vector<size_t> starts_;
};

// Fills the list from writable UTF-8 text (rewritten in place by the "#" rule); a null text
// leaves the list untouched. The font measures the characters when wrapping.
void Text_BuildLines(char* text, int32_t wrapWidth, TStringList* lines, const CFontQF* font);

// True when the index names a font, which becomes current; else the built-in font is current.
bool Text_SetFont(int32_t index);
int32_t Text_GetFont();
// 1 and 2 are stored; anything else stores 0.
void Text_SetHAlign(int32_t value);
void Text_SetVAlign(int32_t value);
int32_t Text_GetHAlign();
int32_t Text_GetVAlign();
// The current font when it exists, else the built-in font (made on first need).
CFontQF* Text_ResolveFont();

int32_t Text_GetWidth(const char* text, int32_t separation, int32_t wrapWidth);
int32_t Text_GetHeight(const char* text, int32_t separation, int32_t wrapWidth);
void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t wrapWidth);
void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, float xscale,
                          float yscale, float angle);
void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, uint32_t c1,
                     uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha);

// At game end: font -1, alignments 0, draw colour black and alpha 1.
void Text_Reset();
// At shutdown: Text_Reset and the built-in font deleted.
void Text_Shutdown();
// Puts the text layer's bodies into the drawing hooks (g_DrawAssets).
void Text_InstallDrawHooks();
