// The arithmetic of the training calculator: pricing, field text conversion and
// the calculation of one press of "OBLICZ". Pure functions: no state, no failure,
// no user interface. Texts are 8-bit (Windows-1250) byte strings of any length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int AttributeCount = 9;

// Development points that training one attribute from 0 up to `value` costs:
// the sum of the point costs 1..value, each the least whole number not below
// 10 * 1.2^(n-1). Values 0 and 100..255 cost nothing. Never fails.
int64_t AttributeCost(uint8_t value);

// The price of point `point` of an attribute, the step from point - 1 to point:
// the least whole number not below 10 * 1.2^(point-1) for points 1..99, and 0
// for every other point (such values cost nothing). Never fails.
int64_t PointCost(int point);

// Attribute points the level grants: 3 for every two whole levels, the quotient
// truncated toward zero and the product wrapping on 32 bits. Never fails.
int32_t LevelBonus(int32_t level);

// The leading integer of a field text: blanks (space, tab), one optional sign,
// an optional "$" (hex) or "%" (binary) prefix, then digits of that base. The
// magnitude wraps modulo 2^64 and the 64 bits are read as signed. A text with
// no valid leading number, the empty text and no text at all (a null view)
// give 0. Reads the text once, never copies it, never fails.
int64_t ParseIntegerText(std::string_view text);

// Plain decimal with a leading "-" for negatives; every value, the smallest
// included, is written in full. Never fails.
std::string FormatIntegerText(int64_t value);

// What one attribute field's text comes to in the calculation, for the hint
// shown over the field: the same parse and 8-bit narrowing as RunCalculation,
// so the nine costs of a press add up to its total cost.
struct AttributeTraining {
  int64_t ReadValue;      // the text's leading integer (ParseIntegerText)
  uint8_t CountedValue;   // its lowest 8 bits: the value the price sees
  int64_t Cost;           // AttributeCost(CountedValue)
  int64_t NextPointCost;  // price of point CountedValue + 1; 0 where there is none (99..255)
};
AttributeTraining TrainingOfAttributeText(std::string_view text);

struct CalculationInputs {
  std::string LevelText;
  std::string AttributeTexts[AttributeCount];
};

struct CalculationResults {
  std::string TotalCostText;  // total development-point cost of the nine attributes
  std::string SumBonusText;   // attribute sum, " / ", level bonus
};

// One press of "OBLICZ": parses the ten texts, prices the low 8 bits of each
// attribute value, sums their low 32 bits with 32-bit wrap, and prices the low
// 32 bits of the level. The same inputs always give the same results.
CalculationResults RunCalculation(const CalculationInputs& inputs);
