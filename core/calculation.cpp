#include "calculator.h"

CalculationResults RunCalculation(const CalculationInputs& inputs) {
  int64_t totalCost = 0;
  uint32_t sum = 0;  // wraps modulo 2^32; read as signed when formatted
  for (const std::string& text : inputs.AttributeTexts) {
    // The same reading as each field's hint, so the hints' costs add up to this total.
    AttributeTraining training = TrainingOfAttributeText(text);
    totalCost += training.Cost;
    sum += static_cast<uint32_t>(static_cast<uint64_t>(training.ReadValue));
  }
  int32_t level = static_cast<int32_t>(static_cast<uint64_t>(ParseIntegerText(inputs.LevelText)));

  CalculationResults results;
  results.TotalCostText = FormatIntegerText(totalCost);
  results.SumBonusText = FormatIntegerText(static_cast<int32_t>(sum));
  results.SumBonusText += " / ";
  results.SumBonusText += FormatIntegerText(LevelBonus(level));
  return results;
}
