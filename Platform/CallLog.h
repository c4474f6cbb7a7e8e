// The device-call log, which the device and D3DX write alike: whether it records, its
// lines "Name(arg, arg...)", and the labels that name objects in them. Standard C++
// only. The log is the test build's alone (Direct3D9/CallLog.cpp, QUILLON_TEST_SEAM);
// elsewhere these calls compile to nothing.
#pragma once

#include <sstream>
#include <string>

namespace CallLog {

#ifdef QUILLON_TEST_SEAM
bool IsLogging();
void LogCall(const std::string& line);
// An object's label in the log ("device", "ct#2"), "foreign" for one of no label, or
// "null".
std::string LabelOf(const void* object);
void RegisterLabel(const void* object, const std::string& label);
void ForgetLabel(const void* object);
#else
constexpr bool IsLogging() { return false; }
inline void LogCall(const std::string&) {}
inline std::string LabelOf(const void*) { return {}; }
inline void RegisterLabel(const void*, const std::string&) {}
inline void ForgetLabel(const void*) {}
#endif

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

}  // namespace CallLog
