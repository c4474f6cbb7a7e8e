// The call log's line, "Name(arg, arg...)": composed the same way by the device and by
// D3DX, which keep logs and labels of their own. Standard C++ only.
#pragma once

#include <sstream>
#include <string>

namespace CallLogLine {

// An object of the layer, written by its label.
struct Ref {
  const void* object;
};

template <class LabelOf>
void Write(std::ostringstream& line, const LabelOf& labelOf, const Ref& ref) {
  line << labelOf(ref.object);
}
template <class LabelOf>
void Write(std::ostringstream& line, const LabelOf&, const char* text) {
  line << (text ? text : "null");
}
template <class LabelOf, class T>
void Write(std::ostringstream& line, const LabelOf&, const T& value) {
  line << value;
}

// `labelOf` gives an object's label, or "null".
template <class LabelOf, class... Arguments>
std::string Compose(const LabelOf& labelOf, const char* name, const Arguments&... arguments) {
  std::ostringstream line;
  line << name << "(";
  [[maybe_unused]] const char* separator = "";
  ((line << separator, Write(line, labelOf, arguments), separator = ", "), ...);
  line << ")";
  return line.str();
}

}  // namespace CallLogLine
