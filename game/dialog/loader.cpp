// The dialog file loader: one plain text file a conversation, read line by line into a map from
// header name to dialog block. Lines are classed as blank, header, text-block break, response or
// text; consecutive text lines form one page joined by the drawing's "#" line break.
// The files are in Dialog beside the program, copied there from assets/dialog/ by the build; a
// missing file gives a conversation saying so.
#include "game/dialog/dialog.h"
#include "game/generated/builtins.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/globals.h"
#include "game/notices/notices.h"

namespace game {

namespace {
std::string& DialogFileRead() {
  static std::string path;
  return path;
}
}  // namespace

DialogFileBeingRead::DialogFileBeingRead(const Value& path) : before_(DialogFileRead()) {
  DialogFileRead() = string(path).Text();
}
DialogFileBeingRead::~DialogFileBeingRead() { DialogFileRead() = before_; }

void DialogFault(const std::string& what) {
  Value file = Value(DialogFileRead());
  if (file == "" && Value(Global(gv::DialogName)).IsString() && Global(gv::DialogName) != "")
    file = "Dialog\\" + string(Global(gv::DialogName)) + ".txt";
  if (file == "") SaveNotice_TellOnce("The dialog data is damaged: " + what + ".");
  else SaveNotice_Damaged(file, what);
}

GAME_SCRIPT(LineIsHeader) {
  Value line = Arg(0);
  Value n = string_length(line);
  if (n < 1) return 0;
  return string_char_at(line, 1) == "[" && string_char_at(line, n) == "]";
}

GAME_SCRIPT(LineIsTextBlock) {
  Value line = Arg(0);
  if (string_length(line) < 1) return 0;
  return string_char_at(line, 1) == "=";
}

GAME_SCRIPT(LineIsResponse) {
  Value line = Arg(0);
  if (string_length(line) < 1) return 0;
  return string_char_at(line, 1) == "#";
}

// "[]" names the empty header; nothing inside the brackets is trimmed.
GAME_SCRIPT(ParseHeader) {
  Value line = Arg(0);
  return string_copy(line, 2, string_length(line) - 2);
}

GAME_SCRIPT(ParseTextBlock) {
  Value line = Arg(0);
  return TrimString(string_copy(line, 2, string_length(line) - 1));
}

GAME_SCRIPT(ParseResponseText) {
  Value line = Arg(0);
  Value open = string_pos("{", line);
  if (open > 0) return TrimString(string_copy(line, 2, open - 2));
  return TrimString(string_copy(line, 2, string_length(line) - 1));
}

// A "}" before the "{" leaves nothing between them: the empty target.
GAME_SCRIPT(ParseResponseHeader) {
  Value line = Arg(0);
  Value open = string_pos("{", line);
  Value close = string_pos("}", line);
  if (open > 0 && close > 0) {
    if (close < open) return "";
    return TrimString(string_copy(line, open + 1, close - open - 1));
  }
  return "";
}

// A later block of a name already stored is told and dropped: the first one stays.
GAME_SCRIPT(AddDialogBlockToData) {
  Value map = Arg(0), header = Arg(1), textBlocks = Arg(2), textBlockCount = Arg(3);
  Value responseCount = Arg(4), responseTexts = Arg(5), responseHeaders = Arg(6);
  if (ds_map_exists(map, header)) DialogFault("it holds the block [" + string(header).Text() + "] twice; the first is used");
  Value block;
  block.Set(kTextBlockCount, textBlockCount);
  block.Set(kTextBlockArray, CopyArray(textBlocks, textBlockCount));
  block.Set(kResponseCount, responseCount);
  block.Set(kResponseTextArray, CopyArray(responseTexts, responseCount));
  block.Set(kResponseHeaderArray, CopyArray(responseHeaders, responseCount));
  ds_map_add(map, header, block);
  return {};
}

// A damaged file is told once, in the game and the main log, naming it (DialogFault), and the
// conversation goes on as far as it can.
GAME_SCRIPT(LoadDialogFile) {
  Value name = Arg(0);
  Value path = "Dialog\\" + string(name) + ".txt";
  DialogFileBeingRead reading(path);
  Value map = ds_map_create();
  if (!file_exists(path)) {
    DebugLog("Dialog file doesn't exist: ", path, "Dialog");
    Value texts;
    texts.Set(0, "Unable to load dialog: " + path);
    Value none;
    none.Set(0, "");
    AddDialogBlockToData(map, kDialogStart, texts, 1, 0, none, none);
    return map;
  }
  Value file = file_text_open_read(path);
  Value header = "", current = "";
  Value textCount = 0, responseCount = 0, pendingBreaks = 0;
  Value texts, responseTexts, responseHeaders;
  texts.Set(0, "");
  responseTexts.Set(0, "");
  responseHeaders.Set(0, "");
  // A file that exists but cannot be opened loads as an empty file: the validation reports it.
  if (file >= 0) {
    while (!file_text_eof(file)) {
      Value line = file_text_read_string(file);
      file_text_readln(file);
      line = TrimString(line);
      if (line == "") {
        pendingBreaks += 1;
      } else if (LineIsHeader(line)) {
        if (current != "") {
          texts.Set(textCount, current);
          textCount += 1;
          current = "";
        }
        if (header != "") AddDialogBlockToData(map, header, texts, textCount, responseCount, responseTexts,
                                                  responseHeaders);
        header = ParseHeader(line);
        textCount = 0;
        responseCount = 0;
        pendingBreaks = 0;
      } else if (LineIsTextBlock(line)) {
        if (current == "") continue;
        texts.Set(textCount, current);
        textCount += 1;
        current = ParseTextBlock(line);
        pendingBreaks = 1;
      } else if (LineIsResponse(line)) {
        responseTexts.Set(responseCount, ParseResponseText(line));
        responseHeaders.Set(responseCount, ParseResponseHeader(line));
        responseCount += 1;
        pendingBreaks = 0;
      } else {
        for (Value i = 1; i <= pendingBreaks; i += 1) current = current + "#";
        current = current + line;
        pendingBreaks = 1;
      }
    }
    file_text_close(file);
  }
  if (current != "") {
    texts.Set(textCount, current);
    textCount += 1;
  }
  AddDialogBlockToData(map, header, texts, textCount, responseCount, responseTexts, responseHeaders);
  ValidateDialogData(map);
  return map;
}

}  // namespace game
