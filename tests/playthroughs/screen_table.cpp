// The table of screens (screen_table.h).
#include "screen_table.h"

namespace playthrough {

const std::vector<ScreenGroup> kScreenGroups = {
    {"the tutorial",
     "limit 300\n",
     {
         {"aboard the tutorial's first ship, its opening prompts", "wait 300\nnow: oTutorial.State == 2\n"},
         {"the opening monologue", "move 400 300\nclick left\nwait 40\n"},
         {"the pause menu", "tap escape\nwait 30\nnow: menu == \"Menu\"\n"},
         {"Options", "click text \"Options\"\nwait 20\nnow: menu == \"Options\"\n"},
         {"Controls", "click text \"Controls\"\nwait 20\nnow: menu == \"Controls\"\n"},
         {"the flight to the ship", "click text \"Back\"\nwait 20\nclick text \"Back\"\nwait 20\nclick text \"Resume\"\n"
                                    "wait 20\nnow: menu == \"Game\"\nclick left\nwait 10\nclick left\nwait 10\nclick left\n"
                                    "until oTutorial.State == 4 within 900\n"},
         // The airlock's label where a player may see it: brought by the pan to each edge in turn.
         {"the docking approach, \"Dock here\" near the left edge",
          "approach oShip until oTutorial.State == 5 within 3000\npan until text \"Dock here\" near left edge\n"},
         {"the docking approach, \"Dock here\" near the top edge", "pan until text \"Dock here\" near top edge\n"},
         {"the docking approach, \"Dock here\" near the right edge", "pan until text \"Dock here\" near right edge\n"},
         {"the docking approach, \"Dock here\" near the bottom edge", "pan until text \"Dock here\" near bottom edge\n"},
         // Aboard by the pod: its use prompt slides in at the window's right edge.
         {"aboard the tutorial's ship by the pod, its use prompt",
          "dock oShip within 3000\nnow: oTutorial.State == 6\nwait 30\nnow: shows \"Return to pod\"\n"},
         // Out of the pod's reach and back: the frame where the prompt has begun to come in again.
         {"the pod's use prompt coming in",
          "walk to oKeycard until player.UsePromptShownFor <= 0 within 600\n"
          "walk to oPlayerShip until player.UsePromptShownFor > 0 within 600\n"},
     }},
    {"a life at the home station",
     "save ../saves/home\nlimit 300\n",
     {
         {"character choice, the seats with their names", "wait 300\nnow: menu == \"Character Select\"\nnow: shows every oPlayer.Name\n"},
         {"a seat pointed at, its candidate's inventory",
          "aim oPlayer where State == \"CharacterSelect\"\nwait 30\nnow: keep oMenu.NearestCharacter as seat\n"
          "now: shows every oPlayer.Name\n"},
         // The candidate shown is the one seated nearest the pointer's height, and it stays while the
         // pointer goes on to its panel: each of its rows shows that candidate's item and its tooltip,
         // though a row lies level with another seat or with none.
         {"each of a candidate's items pointed at",
          "point at each row under \"Inventory\"\nnow: oMenu.NearestCharacter == {seat}\n"},
         {"the pause menu at character choice", "tap escape\nwait 30\nnow: menu == \"Menu\"\n"},
         {"the station", "click text \"Resume\"\nwait 20\nnow: menu == \"Character Select\"\n"
                         "aim oPlayer where State == \"CharacterSelect\"\nwait 10\nclick left\n"
                         "until menu == \"Game\" and player.State == \"Free\" within 300\nwait 90\n"},
         {"the pause menu at the station", "tap escape\nwait 30\nnow: menu == \"Menu\"\n"},
         {"the inventory", "click text \"Resume\"\nwait 20\nnow: menu == \"Game\"\ntap tab\nwait 30\nnow: menu == \"Inventory\"\n"},
         {"each item's tooltip", "point at each row under \"Inventory\"\n"},
         {"the mission computer", "tap tab\nwait 30\nwalk to oMissionComputer within 900\nwait 20\ntap e\n"
                                  "until player.State == \"Controlling\" within 300\nwait 200\n"},
         // The map behind the board names the faction of the station nearest the pointer low in the
         // window's middle, where the map's stars may stand under its letters: the pointer on the
         // Glitchers' stations left of home, whose name lies on one of their own on an 800 x 600 window.
         {"a faction's stations pointed at on the board's map, its name shown", "move 160 320\nwait 60\n"},
         {"a mission's details", "click offer Difficulty >= 1\nwait 30\nnow: oMissionComputer.Mode == \"Mission Details\"\n"},
         {"the mission's Guards tab", "click text \"Guards\"\nwait 30\n"},
         {"the mission's Bosses tab", "click text \"Bosses\"\nwait 30\n"},
         {"the mission's details tab again", "click text \"Mission Details\"\nwait 30\n"},
         {"the pause menu at the mission computer", "tap escape\nwait 30\nnow: menu == \"Menu\"\n"},
         // One click selects one thing: a tab taken leaves the offer chosen as it was. Last, as a
         // check that fails ends the group's steering.
         {"a tab taken with an offer chosen below the first",
          "click text \"Resume\"\nwait 20\nnow: menu == \"Game\"\nclick offer Difficulty >= 1\nwait 30\n"
          "now: keep oMissionComputer.SelectedMission as chosen\nclick text \"Guards\"\nwait 30\n"
          "now: oMissionComputer.Mode == \"Guards\"\nnow: oMissionComputer.SelectedMission == {chosen}\n"},
     }},
    {"the station's shop and its people",
     "save ../saves/home\nlimit 300\n",
     {
         {"a shop", CHOOSE_A_CHARACTER "walk to oShopMisc within 600\ntap e\nuntil menu == \"Inventory\" within 60\nwait 20\n"},
         {"each of the shop's items' tooltips", "point at each row under \"Miscellaneous Shop\"\n"},
         {"each of the character's items' tooltips at the shop", "point at each row under \"Inventory\"\n"},
         {"a dialogue", "tap tab\nwait 30\nwalk to oVevere within 900\nwait 20\ntap e\nuntil menu == \"Dialog\" within 120\nwait 60\n"},
         {"the pause menu in a dialogue", "tap escape\nwait 30\nnow: menu == \"Menu\"\n"},
     }},
    {"Legends and Retirement",
     "save ../saves/home\nlimit 300\n",
     {
         {"Legends", CHOOSE_A_CHARACTER "walk to oStationResidentialLift within 900\nwait 20\ntap e\n"
                     "until menu == \"Legends\" within 120\nwait 20\n"},
         {"Retirement", "click text \"Retire\"\nuntil menu == \"Retirement\" within 60\nwait 20\n"},
     }},
    {"the docking bay and the credits",
     "save ../saves/home\nlimit 300\n",
     {
         {"the docking bay", CHOOSE_A_CHARACTER "walk to oStationDockLift within 900\nwait 20\ntap e\n"
                             "until player.State == \"Controlling\" within 300\nwait 60\n"},
         {"the pause menu at a station", "tap escape\nwait 30\nnow: menu == \"Menu\"\n"},
         {"the credits", "click text \"Credits\"\nwait 240\n"},
     }},
    {"the liberation screen",
     "save ../saves/liberation\nlimit 300\n",
     {
         {"the liberation screen", CHOOSE_A_CHARACTER "walk to oStrategyMap within 900\nwait 20\ntap e\n"
                                   "until menu == \"Liberation\" within 300\nwait 120\n"},
     }},
    // Thrust out of the bay toward the cursor, off the window's middle at any size, then Eject.
    {"adrift after ejecting",
     "save ../saves/home\nlimit 300\n",
     {
         {"adrift, ejected from the pod", CHOOSE_A_CHARACTER "walk to oStationDockLift within 900\nwait 20\ntap e\n"
                                          "until player.State == \"Controlling\" within 300\nwait 60\nmove 600 150\nwait 5\n"
                                          "down space\nwait 240\nup space\nwait 30\ntap x\n"
                                          "until player.State == \"Floating\" within 60\nwait 60\n"},
         {"the pause menu adrift", "tap escape\nwait 30\nnow: menu == \"Menu\"\n"},
     }},
    // A counter the stocking left with nothing on it: the shop's header and no rows.
    {"an empty shop",
     "save ../saves/home\nlimit 300\n",
     {
         {"the Gadget Shop with nothing for sale", CHOOSE_A_CHARACTER "walk to oShopGadgets within 600\ntap e\n"
                                                   "until menu == \"Inventory\" within 60\nwait 20\n"},
         // The pointer on the next counter, which stands where the list's rows would be.
         {"another counter pointed at below the empty list", "aim oShopPods\nwait 10\n"},
     }},
};


}  // namespace playthrough
