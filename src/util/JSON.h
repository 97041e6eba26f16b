#pragma once
#include <QString>

#include "util/JsonValue.h"

// A lenient JSON reader: single or double quotes, bare keys, optional commas, parentheses as
// blanks, line and block comments. It raises nothing: every problem is appended to an error
// text read afterwards with ErroresJson, and what was read so far is returned anyway. An
// entry names the position and quotes at most 20 characters there, so the error text grows
// with the document, never faster. The error text is per thread; one read at a time on each
// thread.
namespace JSON {

// The top-level dictionary or list; the empty value when there is none.
JsonValue LeerJson(const QString& documento);
// The problems met by the last LeerJson on this thread ("" when none).
QString ErroresJson();

// Objects and lists nested deeper than this stop the read with an entry of their own, so a
// hostile document cannot exhaust the stack.
constexpr int kMaxNesting = 200;

}  // namespace JSON
