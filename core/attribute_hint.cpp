#include "attribute_hint.h"

#include "core/calculator.h"
#include "core/windows1250.h"

// Long texts are shown by their start only: the tip stays a few lines high.
constexpr size_t kEchoLength = 24;

// Every piece is appended to the one text: no temporaries, and little code.
static void Add(std::u16string& hint, std::u16string_view piece) { hint.append(piece); }

static void AddNumber(std::u16string& hint, int64_t value) {
  for (char digit : FormatIntegerText(value)) hint.push_back(static_cast<char16_t>(digit));
}

std::u16string AttributeHintText(std::u16string_view name, std::u16string_view text) {
  std::string fieldText = Windows1250FromUtf16(text);  // as a press reads the field
  AttributeTraining t = TrainingOfAttributeText(fieldText);
  std::u16string hint;
  Add(hint, name);
  if (fieldText.empty()) {
    Add(hint, u": puste pole liczy się jako 0");
  } else if (fieldText == FormatIntegerText(t.CountedValue)) {
    Add(hint, u": ");
    AddNumber(hint, t.CountedValue);
  } else {
    // The text as typed, quoted; control characters (a pasted tab) show as
    // blanks so the tip keeps its lines.
    Add(hint, u": \u201E");
    for (char16_t c : text.substr(0, kEchoLength)) hint.push_back(c < 0x20 ? u' ' : c);
    if (text.size() > kEchoLength) hint.push_back(u'\u2026');
    Add(hint, u"\u201D liczy się jako ");
    AddNumber(hint, t.CountedValue);
    if (t.ReadValue != t.CountedValue) Add(hint, u" (reszta z dzielenia przez 256)");
  }
  if (t.CountedValue <= 99) {
    Add(hint, u"\nKoszt treningu: ");
    AddNumber(hint, t.Cost);
    Add(hint, u" pkt rozwoju");
  } else {
    Add(hint, u"\nPoza zakresem 1\u201399: koszt 0 pkt rozwoju");
  }
  if (t.NextPointCost != 0) {
    Add(hint, u"\nNastępny punkt (");
    AddNumber(hint, t.CountedValue + 1);
    Add(hint, u"): ");
    AddNumber(hint, t.NextPointCost);
    Add(hint, u" pkt rozwoju");
  }
  return hint;
}
