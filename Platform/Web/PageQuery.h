// The page's query string (`?width=800&QUILLON_MAX_FRAMES=90`) read as the
// browser build's equivalent of the environment and of the settings file.
// Plain C++, no browser: the native tests run it too.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace PageQuery {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// Splits "?a=1&b=x%20y" into its names and values, decoded as a browser decodes
// a form: '+' is a space and %XX a byte. A malformed escape stays as written.
Parameters Parse(const std::string& query);

// The automation variables among the parameters (names starting QUILLON_), in
// order: the browser build sets them in its environment before starting.
Parameters AutomationVariables(const Parameters& parameters);

// Lua lines for settings.ini from `width`, `height` and `fullscreen`, appended
// after the packaged file so that they win. A width or height must be a whole
// number and fullscreen true or false: anything else is refused with the reason
// in `error` (the page never runs text from a URL as Lua).
bool SettingsLines(const Parameters& parameters, std::string& lines, std::string& error);

}  // namespace PageQuery
