#include "console/file_fields.h"

namespace plovenka {

namespace {

// The length of the line end at `pos`: CR LF, a CR or an LF alone; 0 for none.
std::size_t lineEndLength(std::string_view data, std::size_t pos) {
  if (pos >= data.size()) return 0;
  if (data[pos] == '\r') return pos + 1 < data.size() && data[pos + 1] == '\n' ? 2 : 1;
  return data[pos] == '\n' ? 1 : 0;
}

// After a field that ended at a space or a closing quote: further spaces, then
// one comma or line end, still belong to it. Anything else starts the next field.
std::size_t takeFieldEnd(std::string_view data, std::size_t pos) {
  while (pos < data.size() && data[pos] == ' ') ++pos;
  if (pos < data.size() && data[pos] == ',') return pos + 1;
  return pos + lineEndLength(data, pos);
}

}  // namespace

bool numberFieldSkips(char c) {
  return c == ' ';
}

bool textFieldSkips(char c) {
  return c == ' ' || c == '\t';
}

std::optional<Field> scanNumberField(std::string_view data, std::size_t pos) {
  while (pos < data.size() && numberFieldSkips(data[pos])) ++pos;
  if (pos >= data.size()) return std::nullopt;
  Field field{{}, pos};
  for (std::size_t i = pos; i < data.size(); ++i) {
    const char c = data[i];
    if (c == ',') {
      field.next = i + 1;
      return field;
    }
    if (c == ' ') {
      field.next = takeFieldEnd(data, i);
      return field;
    }
    if (const std::size_t end = lineEndLength(data, i)) {
      field.next = i + end;
      return field;
    }
    if (c != '\0') field.text += c;
  }
  field.next = data.size();
  return field;
}

std::optional<Field> scanTextField(std::string_view data, std::size_t pos) {
  while (pos < data.size() && textFieldSkips(data[pos])) ++pos;
  if (pos >= data.size()) return std::nullopt;
  if (data[pos] == '"') {
    const std::size_t close = data.find('"', pos + 1);
    if (close == std::string_view::npos)
      return Field{std::string(data.substr(pos + 1)), data.size()};
    return Field{std::string(data.substr(pos + 1, close - pos - 1)), takeFieldEnd(data, close + 1)};
  }
  std::size_t end = pos;
  while (end < data.size() && data[end] != ',' && lineEndLength(data, end) == 0) ++end;
  std::size_t next = end;
  if (end < data.size()) next += data[end] == ',' ? 1 : lineEndLength(data, end);
  std::size_t last = end;
  while (last > pos && data[last - 1] == ' ') --last;
  return Field{std::string(data.substr(pos, last - pos)), next};
}

}  // namespace plovenka
