// The page's only way to the calculator: a C interface over the core for the
// WebAssembly module. Texts cross as UTF-16 code units in the module's memory,
// each with its length, so a field's text reaches the core exactly as it
// stands (U+0000 included); the core then reads it converted to Windows-1250,
// as the window reads its fields for a press.
//
// One request at a time, on the page's one thread: the script writes a text into
// kalk_text_buffer, hands it over with kalk_set_field or kalk_hint, and reads the
// answer from kalk_answer, as long as kalk_result or kalk_hint said, before the
// next call. Lengths that reach past the buffer are cut to it.
#include <cstdint>
#include <string>

#include "core/attribute_hint.h"
#include "core/calculator.h"
#include "core/windows1250.h"

static std::u16string buffer;
static CalculationInputs inputs;
static CalculationResults results;
static std::u16string answer;

// `units` of the buffer from `start` on, whatever the two numbers: never past its end.
static std::u16string_view BufferPart(int32_t start, int32_t units) {
  size_t from = start > 0 ? static_cast<size_t>(start) : 0;
  size_t count = units > 0 ? static_cast<size_t>(units) : 0;
  if (from > buffer.size()) from = buffer.size();
  return std::u16string_view(buffer).substr(from, count);
}

extern "C" {

// Room for `units` UTF-16 code units, where the script writes the next text.
char16_t* kalk_text_buffer(int32_t units) {
  buffer.resize(units > 0 ? static_cast<size_t>(units) : 0);
  return buffer.data();
}

// The first `units` of the buffer become field `field` of the next press:
// 0 the level, 1 to 9 the attributes in the form's order.
void kalk_set_field(int32_t field, int32_t units) {
  std::u16string_view text = BufferPart(0, units);
  if (field == 0) {
    inputs.LevelText = Windows1250FromUtf16(text);
  } else if (field >= 1 && field <= AttributeCount) {
    inputs.AttributeTexts[field - 1] = Windows1250FromUtf16(text);
  }
}

// One press of "OBLICZ" over the fields set so far.
void kalk_calculate() { results = RunCalculation(inputs); }

// Result `which` of the last press (0 the total cost, 1 the sum and bonus) as the
// answer; returns its length.
int32_t kalk_result(int32_t which) {
  const std::string& text = which == 0 ? results.TotalCostText : results.SumBonusText;
  answer = Utf16FromWindows1250(text);
  return static_cast<int32_t>(answer.size());
}

// The hint of an attribute field as the answer: the buffer holds the attribute's
// label (its first `nameUnits`) followed by the field's text (`textUnits`).
int32_t kalk_hint(int32_t nameUnits, int32_t textUnits) {
  answer = AttributeHintText(BufferPart(0, nameUnits), BufferPart(nameUnits, textUnits));
  return static_cast<int32_t>(answer.size());
}

const char16_t* kalk_answer() { return answer.data(); }

}  // extern "C"
