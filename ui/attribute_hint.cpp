#include "attribute_hint.h"

#include "core/calculator.h"
#include "toolkit.h"

// Long texts are shown by their start only: the tip stays a few lines high.
constexpr size_t kEchoLength = 24;

static std::wstring Number(int64_t value) {
  std::string digits = FormatIntegerText(value);
  return std::wstring(digits.begin(), digits.end());
}

// The text as the player typed it, quoted; control characters (a pasted tab)
// show as blanks so the tip keeps its lines.
static std::wstring Echo(std::wstring_view text) {
  std::wstring echo = L"\u201E";
  for (wchar_t c : text.substr(0, kEchoLength)) echo += c < 0x20 ? L' ' : c;
  if (text.size() > kEchoLength) echo += L'\u2026';
  return echo + L"\u201D";
}

std::wstring AttributeHintText(std::wstring_view name, std::wstring_view text) {
  std::string fieldText = FieldTextOf(text);  // as a press reads the field
  AttributeTraining t = TrainingOfAttributeText(fieldText);
  std::wstring counted = Number(t.CountedValue);
  std::wstring hint(name);
  if (fieldText.empty()) {
    hint += L": puste pole liczy się jako 0";
  } else if (fieldText == FormatIntegerText(t.CountedValue)) {
    hint += L": " + counted;
  } else {
    hint += L": " + Echo(text) + L" liczy się jako " + counted;
    if (t.ReadValue != t.CountedValue) hint += L" (reszta z dzielenia przez 256)";
  }
  if (t.CountedValue <= 99) {
    hint += L"\nKoszt treningu: " + Number(t.Cost) + L" pkt rozwoju";
  } else {
    hint += L"\nPoza zakresem 1\u201399: koszt 0 pkt rozwoju";
  }
  if (t.NextPointCost != 0) {
    hint += L"\nNastępny punkt (" + Number(t.CountedValue + 1) + L"): " + Number(t.NextPointCost) +
            L" pkt rozwoju";
  }
  return hint;
}
