/*
 * Turns a query string into decoded name and value pairs, then picks environment variables and
 * settings lines out of them. Parse comes first; the other two functions each filter its result
 * and keep no state. Values are checked only for the settings lines.
 */
#include "Platform/Web/PageQuery.h"

#include <cctype>

namespace PageQuery {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(const std::string& text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      // "%2B" gives 2 * 16 + 11 = 43, a '+' that stays one, because decoded bytes are not scanned
      // again.
      decoded += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

bool IsWholeNumber(const std::string& text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

Parameters Parse(const std::string& query) {
  Parameters parameters;
  size_t start = (!query.empty() && query[0] == '?') ? 1 : 0;
  while (start < query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string entry = query.substr(start, end - start);
    if (!entry.empty()) {
      // Splitting comes before decoding, so an escaped '&' or '=' stays inside its name or value.
      // Only the first '=' separates: "a=b=c" gives "a" and "b=c".
      const size_t equals = entry.find('=');
      if (equals == std::string::npos)
        parameters.emplace_back(Decode(entry), "");
      else
        parameters.emplace_back(Decode(entry.substr(0, equals)), Decode(entry.substr(equals + 1)));
    }
    start = end + 1;
  }
  return parameters;
}

Parameters AutomationVariables(const Parameters& parameters) {
  Parameters variables;
  for (const auto& [name, value] : parameters) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (name.rfind("QUILLON_", 0) == 0) variables.emplace_back(name, value);
  }
  return variables;
}

bool SettingsLines(const Parameters& parameters, std::string& lines, std::string& error) {
  // After a refusal, `lines` may still hold the entries accepted before it, so use it only on
  // true.
  lines.clear();
  for (const auto& [name, value] : parameters) {
    if (name == "width" || name == "height") {
      if (!IsWholeNumber(value)) {
        error = name + ": not a whole number of pixels: \"" + value + "\"";
        return false;
      }
    } else if (name == "fullscreen") {
      if (value != "true" && value != "false") {
        error = name + ": neither true nor false: \"" + value + "\"";
        return false;
      }
    } else {
      continue;
    }
    // Here the name is one of three fixed words and the value digits, true or false. A repeated
    // name adds another line, in query order.
    lines += name + " = " + value + "\n";
  }
  return true;
}

}  // namespace PageQuery
