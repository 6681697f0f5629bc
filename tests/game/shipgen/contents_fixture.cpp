/*
 * Draws a finished ship as text in two passes. The first sorts the instance ids by position into a
 * grid of cells, adding up guards and terminals and keeping one item per cell; the second walks
 * the ship's module grid and prints four characters for each module. An instance that lies outside
 * the grid is left out of the picture.
 */
#include "contents_fixture.h"

#include <algorithm>
#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/generated/resources.h"

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"

using namespace game;

namespace contents_test {

std::string ContentsPicture(const Value& ship, const std::vector<int>& aboard, const std::vector<int>& holders) {
  const int rows = static_cast<int>(On(ship, iv::ModulesLong).Int());
  const int columns = static_cast<int>(On(ship, iv::ModulesWide).Int());
  const double length = On(ship, iv::ModuleLength).Real(), width = On(ship, iv::ModuleWidth).Real();
  struct Cell {
    int guards = 0, terminals = 0;
    bool boss = false, raised = false;
    char item = '.';
  };
  std::vector<std::vector<Cell>> cells(rows, std::vector<Cell>(columns));
  // Rounds down before the cast, so a position just outside the grid stays outside: at length 256,
  // a Fore of -10 gives row -1 and null, where a bare cast would give row 0.
  auto cellOf = [&](const Value& in) -> Cell* {
    int r = static_cast<int>(std::floor(On(in, iv::Fore).Real() / length));
    int c = static_cast<int>(std::floor(On(in, iv::Starboard).Real() / width));
    if (r < 0 || c < 0 || r >= rows || c >= columns) return nullptr;
    return &cells[r][c];
  };
  // Items by precedence: a later, lower one never replaces an earlier, higher one.
  const std::string precedence = "OKS$ma.";
  // An earlier place in the string wins: '$' (3) cannot replace 'K' (1), while '.' stands last and
  // yields to any other item.
  auto place = [&](Cell* cell, char item) {
    if (cell && precedence.find(item) < precedence.find(cell->item)) cell->item = item;
  };
  Value objective = On(ship, iv::Objective);
  for (int id : aboard) {
    Value in = id;
    Cell* cell = cellOf(in);
    if (!cell) continue;
    double object = On(in, bv::object_index).Real();
    // Stands apart from the chain below, so an objective that is also a guard or a terminal is
    // still counted as one.
    if (in == objective) place(cell, 'O');
    if (object == oEnemy) {
      cell->guards += 1;
      cell->boss = cell->boss || On(in, iv::Role) == 2;
    } else if (object == oTerminal) {
      cell->terminals += 1;
      Value level = On(in, iv::Security);
      cell->raised = cell->raised || (level.IsNumber() && level > 0);
    } else if (object == oKeycard) {
      place(cell, 'K');
    } else if (object == oLootBox) {
      place(cell, '$');
    } else if (object == oLootMoney) {
      place(cell, 'm');
    } else if (object == oLootAmmo) {
      place(cell, 'a');
    } else if (object >= oSentryFoundry && object <= oSentrySovereign) {  // the sentry kinds and their parent
      place(cell, 'S');
    }
  }
  for (int id : holders) place(cellOf(id), 'K');
  std::string out;
  for (int r = rows - 1; r >= 0; r -= 1) {
    std::string line;
    for (int c = 0; c < columns; c += 1) {
      if (c > 0) line += ' ';
      Value module = On(ship, iv::ModuleGrid)(r, c);
      // Whatever was sorted into a cell without a live module is not drawn.
      if (module == oNoone || Value(On(module, bv::object_index)).IsUndefined()) {
        line += "    ";
        continue;
      }
      const Cell& cell = cells[r][c];
      double security = On(module, iv::Security).Real();
      line += security < 0 ? '-' : static_cast<char>('0' + std::min(9, static_cast<int>(security)));
      line += cell.boss ? 'B' : cell.guards == 0 ? '.' : static_cast<char>('0' + std::min(9, cell.guards));
      line += cell.terminals == 0 ? '.' : cell.raised ? 'U' : 'T';
      line += cell.item;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Trailing blanks are already gone, so a row without modules leaves just a newline.
    out += line + "\n";
  }
  return out;
}

}  // namespace contents_test
