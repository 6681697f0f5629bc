// The credits: the full roll of the logo and thirteen blocks that climbs while the mode is
// "Credits", and the opening credits, five names faded in and out one after another in the lower
// left corner during the tutorial's way home. Neither has a step event: all their timing is in
// their GUI events, so a roll that is not drawn stands still.
// The roll is paused and hidden outside "Credits" and gone in play.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace credits_local {

constexpr double kWhite = 16777215;
constexpr double kDownArrow = 40, kUpArrow = 38;
// The roll waits this long before it climbs on its own, at this many pixels a second; an arrow key
// moves it at the manual speed from the first frame.
constexpr double kRollStartSeconds = 3;
constexpr double kRollSpeed = 50;
constexpr double kManualSpeed = 500;

struct Credit {
  const char* role;
  const char* names;
};

// The names are the studio's own; each line ends in a carriage return and line feed.
#define L(line) line "\r\n"
const Credit kFullCredits[] = {
    {"Design, code, words", "TOMAS VEDERIN"},
    {"Art", "ILSE MARACHEK"},
    {"Music", L("ODALYS FENWORTH") "PIETRO LANGSAM"},
    {"Code", "RUNA HALLGRIM"},
    {"Sounds",
     L("Brannock Sound Library") L("Corvin Abernathy") L("Dessa Quill") L("Elmo Tarrant") L("Fenna Oosterhuis")
         L("Gideon Shawcross") L("Hale Merriweather") L("Ismay Korrigan") L("") L("Jovan Pelletier")
             L("Kesia Marlowe") L("Lorcan Vastergaard") L("Mirela Stanchev") L("Nils Brandvold") L("Oona Ferrante")
                 L("Pascal Huebner") L("Quenby Aldous") L("") L("Rasmus Kettleby") L("Saoirse Delacroix")
                     L("Teodor Ivanko") L("Ulla Rasmussen") L("Vaughn Peregrine") L("Wren Abernathy")
                         L("Xavi Montoro") L("Yelena Chastain") L("") L("Zosia Wrenfield") L("Ambrose Tillery")
                             L("Beatrix Hollow") L("Casimir Oduya") L("Delphine Saare") L("Emrys Tolland")
                                 L("Faustine Ober") "Gunnar Leskinen"},
    {"Font", "Harrow Type Foundry"},
    {"Input icons", "Iolanthe Grey"},
    {"Additional Code Help",
     L("Jasper Ekwueme") L("Katya Lindqvist") L("Leopold Sarkis") L("Marisol Teague") "Nikodem Alvar"},
    {"Additional Concept Art", "Ottilie Branscombe"},
    {"Engine", "The Driftwake runner"},
    {"Legal", "Petra Voss & Partners"},
    {"Accounts", "Quillon Ledger House"},
    {"Special Thanks",
     L("Rosalind Achterberg") L("Silas Umberto") L("Thea Calloway") L("Ulric Maddox") L("Vesna Kolar")
         L("Wilhelmina Stroud") L("Yusuf Aranda") L("Zara Thornbury") L("Anselm Rook") L("Bettina Lowry")
             L("Cormac Feeney") L("Dagny Sorensen") L("Eamon Castellane") L("Freya Dunmore") L("Greer Halloran")
                 L("Hamish Ockenden") L("Ilka Verhoeven") L("Jory Penhallow") L("Kalinda Moss") L("Linus Carrow")
                     L("Maeve Okafor") L("Nico Barrantes") L("Orla Whitcombe") L("Piers Hadley")
                         L("Quinta Ballard") L("Rafe Linstrom") L("Sabine Farrow") L("Tobiah Crane")
                             L("Ursula Penrose") L("Valentin Roux") L("Winifred Ashby") L("Xanthe Marlow")
                                 L("Yannick Dufresne") L("Zelda Harrowgate") L("Everyone who played the early builds")
                                     "Our families"},
};
#undef L

const Credit kOpeningCredits[] = {
    {"Design, code, words", "TOMAS VEDERIN"}, {"Art", "ILSE MARACHEK"}, {"Music", "ODALYS FENWORTH"},
    {"Music", "PIETRO LANGSAM"},              {"Code", "RUNA HALLGRIM"},
};

template <size_t N>
void SetCredits(const Credit (&credits)[N]) {
  Self(iv::CreditCount) = 0;
  for (const Credit& c : credits) {
    Self(iv::Roles)[Self(iv::CreditCount)] = c.role;
    Self(iv::Names)[Self(iv::CreditCount)] = c.names;
    Self(iv::CreditCount) += 1;
  }
}

Value ViewWidth() { return Self(bv::view_wport)[0]; }
Value ViewHeight() { return Self(bv::view_hport)[0]; }

}  // namespace credits_local

// At most one roll: an earlier one is removed, so this one starts from its beginning.
GAME_SCRIPT(StartCredits) {
  using namespace credits_local;
  On(oMenu, iv::Mode) = "Credits";
  for (With w(oCreditsFull); w.Next();) DestroyInstance();
  instance_create(0, 0, oCreditsFull);
  return {};
}

GAME_EVENT(oCreditsFull, Create, 0) {
  using namespace credits_local;
  Self(iv::CreditCount) = 0;
  Self(bv::x) = ViewWidth() / 2;
  Self(iv::TopY) = ViewHeight() / 2;
  SetCredits(kFullCredits);
  Self(iv::Seconds) = 0;
  Self(bv::image_alpha) = 0;
  PlaySound(aIntroEndSound);
  return {};
}

// Outside "Credits" the roll is hidden and paused, not reset; back in play it goes for good.
GAME_EVENT(oCreditsFull, Draw, 64) {
  using namespace credits_local;
  if (MenuModeIs("Credits")) {
    Value step = RealSecondsPassed();
    Self(iv::Seconds) += step;
    Self(bv::image_alpha) = FractionalProgress(Self(iv::Seconds), 0, 1, 1);
    if (Self(iv::Seconds) > kRollStartSeconds) Self(iv::TopY) -= kRollSpeed * step;
    Value manual = kManualSpeed * step;
    if (keyboard_check(kDownArrow)) Self(iv::TopY) -= manual;
    else if (keyboard_check(kUpArrow)) Self(iv::TopY) += manual;

    Self(bv::y) = Self(iv::TopY);
    DrawLogoAtYWithWidthAndAlpha(Self(bv::y), 0.8 * ViewWidth(), Self(bv::image_alpha));
    Self(bv::y) += ViewHeight() / 2 + 50;
    draw_set_valign(fa_top);
    draw_set_halign(fa_center);
    draw_set_alpha(Self(bv::image_alpha));
    draw_set_font(fCreditsSmall);
    for (Value i = 0; i < Self(iv::CreditCount); i += 1) {
      Value role = Self(iv::Roles)[i], names = Self(iv::Names)[i];
      draw_set_colour(Global(gv::WarningOrange));
      draw_text(Self(bv::x), Self(bv::y), role);
      Self(bv::y) += string_height(role) + 10;
      draw_set_colour(kWhite);
      draw_text(Self(bv::x), Self(bv::y), names);
      Self(bv::y) += string_height(names) + 100;
    }
  } else if (MenuModeIs("Game")) {
    DestroyInstance();
  }
  return {};
}

// The five credits share the stretch between the tutorial's two moments: 4.5 seconds each of
// fading in, holding and fading out, the rest spread evenly between them.
GAME_EVENT(oCreditsIntro, Create, 0) {
  using namespace credits_local;
  SetCredits(kOpeningCredits);
  Self(iv::CreditIndex) = 0;
  Self(iv::TotalCreditsDuration) = On(oTutorial, iv::GalaxyZoomTime) - On(oTutorial, iv::TimeToStartCredits);
  Self(iv::TimeChunks) = 1;
  Self(iv::TotalTimeBetweenCredits) = Self(iv::TotalCreditsDuration) - 4.5 * Self(iv::CreditCount);
  Self(iv::SecondsBetweenCredits) = Self(iv::TotalTimeBetweenCredits) / (Self(iv::CreditCount) - 1);
  Self(iv::FadedInBy) = Self(iv::TimeChunks) * 1;
  Self(iv::StartFadingOutAt) = Self(iv::FadedInBy) + Self(iv::TimeChunks) * 2.5;
  Self(iv::FadedOutBy) = Self(iv::StartFadingOutAt) + Self(iv::TimeChunks);
  Self(iv::StartNextCreditAt) = Self(iv::FadedOutBy) + Self(iv::SecondsBetweenCredits);
  Self(iv::Seconds) = 0;
  Self(bv::image_alpha) = 0;
  Self(bv::x) = 50;
  Self(bv::y) = ViewHeight() - 130;
  Self(iv::yDifference) = 40;
  return {};
}

GAME_EVENT(oCreditsIntro, Draw, 64) {
  using namespace credits_local;
  Self(iv::Seconds) += RealSecondsPassed();
  Value seconds = Self(iv::Seconds);
  if (seconds < Self(iv::FadedInBy)) {
    Self(bv::image_alpha) = FractionalProgress(seconds, 0, Self(iv::FadedInBy), 1);
  } else if (seconds < Self(iv::StartFadingOutAt)) {
    Self(bv::image_alpha) = 1;
  } else if (seconds < Self(iv::FadedOutBy)) {
    Self(bv::image_alpha) = FractionalProgress(seconds, Self(iv::FadedOutBy), Self(iv::StartFadingOutAt), 1);
  } else if (!(seconds < Self(iv::StartNextCreditAt))) {
    Self(iv::CreditIndex) += 1;
    if (!(Self(iv::CreditIndex) < Self(iv::CreditCount))) {
      instance_destroy();
      return {};
    }
    Self(iv::Seconds) = 0;
  } else {
    Self(bv::image_alpha) = 0;
  }

  if (Self(bv::image_alpha) > 0 && Self(iv::CreditIndex) < Self(iv::CreditCount)) {
    draw_set_valign(fa_top);
    draw_set_halign(fa_left);
    draw_set_alpha(Self(bv::image_alpha));
    draw_set_font(fCreditsSmall);
    draw_set_colour(Global(gv::WarningOrange));
    draw_text(Self(bv::x), Self(bv::y), Self(iv::Roles)[Self(iv::CreditIndex)]);
    draw_set_font(fCreditsBig);
    draw_set_colour(kWhite);
    draw_text(Self(bv::x), Self(bv::y) + Self(iv::yDifference), Self(iv::Names)[Self(iv::CreditIndex)]);
  }
  return {};
}

}  // namespace game
