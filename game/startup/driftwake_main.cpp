// Program entry of Driftwake: copies the container the program carries to writable memory and
// hands the compiled game's link to the runner.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "game/script/runner_seam.h"

extern "C" const uint8_t dw_embedded_container[];
extern "C" const uint8_t dw_embedded_container_end[];

int main(int argc, char** argv) {
  uint32_t size = static_cast<uint32_t>(dw_embedded_container_end - dw_embedded_container);
  uint8_t* image = size ? static_cast<uint8_t*>(std::malloc(size)) : nullptr;
  if (image) std::memcpy(image, dw_embedded_container, size);
  game::CompiledGame_SetContainer(image, size);
  int code = Runner_MainCompiled(argc, argv, CompiledGame_FillLink);
  std::free(image);
  return code;
}
