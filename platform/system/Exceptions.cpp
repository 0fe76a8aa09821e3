/*
 * Fills message templates in one pass: inserted text is not scanned again, a "%s" without an
 * argument stays, and spare arguments are ignored.
 */
#include "platform/system/Exceptions.h"

WideString Format(std::u16string_view format, std::initializer_list<std::u16string_view> args) {
  WideString out;
  auto arg = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && arg != args.end()) {
      out.append(*arg++);
      ++i;
    } else {
      out.push_back(format[i]);
    }
  }
  return out;
}
