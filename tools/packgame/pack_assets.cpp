#include "tools/packgame/pack_assets.h"

namespace packgame {

bool PackAssets(const manifest::Manifest& m, const std::string& manifestFolder, const std::string& out,
                const std::string& programFolder, std::string* error) {
  *error = "the asset packer is not built yet";
  return false;
}

}  // namespace packgame
