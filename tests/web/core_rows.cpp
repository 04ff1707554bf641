// The native core's answers for rows of field texts, to hold the WebAssembly
// module's answers against (tests/web/module_rows.js speaks the same lines).
// Every text is UTF-16LE in hex; texts on a line are separated by ",".
//   stdin:  the nine attribute labels, then rows of ten field texts (level, nine attributes)
//   stdout: per row, the total cost, the sum and bonus, and the nine hints
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/attribute_hint.h"
#include "core/calculator.h"
#include "core/windows1250.h"

static unsigned HexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Digit by digit: a row may carry a text of millions of characters.
static std::vector<std::u16string> Texts(const std::string& line) {
  std::vector<std::u16string> texts(1);
  for (size_t i = 0; i < line.size();) {
    if (line[i] == ',') {
      texts.emplace_back();
      ++i;
      continue;
    }
    unsigned lo = HexDigit(line[i]) << 4 | HexDigit(line[i + 1]),
             hi = HexDigit(line[i + 2]) << 4 | HexDigit(line[i + 3]);
    texts.back().push_back(static_cast<char16_t>(lo | hi << 8));
    i += 4;
  }
  return texts;
}

static std::string Hex(std::u16string_view text) {
  std::string hex;
  char unit[5];
  for (char16_t c : text) {
    std::snprintf(unit, sizeof unit, "%02x%02x", c & 0xFF, c >> 8);
    hex += unit;
  }
  return hex;
}

int main() {
  std::string line;
  if (!std::getline(std::cin, line)) return 1;
  std::vector<std::u16string> names = Texts(line);
  while (std::getline(std::cin, line)) {
    std::vector<std::u16string> texts = Texts(line);
    if (texts.size() != 1 + AttributeCount || names.size() != AttributeCount) return 1;
    CalculationInputs inputs;
    inputs.LevelText = Windows1250FromUtf16(texts[0]);
    for (int i = 0; i < AttributeCount; ++i) inputs.AttributeTexts[i] = Windows1250FromUtf16(texts[1 + i]);
    CalculationResults results = RunCalculation(inputs);
    std::cout << Hex(Utf16FromWindows1250(results.TotalCostText)) << ','
              << Hex(Utf16FromWindows1250(results.SumBonusText));
    for (int i = 0; i < AttributeCount; ++i)
      std::cout << ',' << Hex(AttributeHintText(names[i], texts[1 + i]));
    std::cout << '\n';
  }
  return 0;
}
