// The comparison of a picture a test drew with its golden PNG in the source tree.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The most any of a pixel's four channels (0xAARRGGBB) differs from another's, in steps.
int PixelDistance(uint32_t a, uint32_t b);

// Compares `picture` (0xAARRGGBB words, `width` by `height`) with the PNG at `golden`: at most
// `allowed` pixels may differ by more than `tolerance` in a colour channel, since another
// software renderer may round a filtered edge differently. `written` is the copy of the picture
// under the build folder (WriteBuildPicture); DW_UPDATE_GOLDEN=1 copies it over the golden first.
// Failures are reported through gtest.
void CompareGoldenPicture(const std::filesystem::path& golden, const std::string& written,
                          const std::vector<uint32_t>& picture, int width, int height, int tolerance, int allowed);
