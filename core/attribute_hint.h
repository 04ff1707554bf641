// The hint over an attribute field, in Polish: what the field's text counts as,
// what training to that value costs and what the next point costs. The window
// shows it as the field's tooltip and the web page beside the field; the figures
// come from the core, read as a press of "OBLICZ" reads them.
#pragma once

#include <string>
#include <string_view>

// `name` is the attribute's label, `fieldText` the field's text as the front end
// holds it (UTF-16); the figures read it converted to Windows-1250, as the
// calculation gets it.
std::u16string AttributeHintText(std::u16string_view name, std::u16string_view fieldText);
