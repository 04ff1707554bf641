// The text of the tooltip over an attribute field, in Polish: what the field's
// text counts as, what training to that value costs and what the next point
// costs. The figures come from the core, read as a press of "OBLICZ" reads them.
#pragma once

#include <string>
#include <string_view>

// `name` is the attribute's label, `fieldText` the field's text as the window
// holds it; the figures read it as GetControlText hands it to the calculation.
std::u16string AttributeHintText(std::u16string_view name, std::u16string_view fieldText);
