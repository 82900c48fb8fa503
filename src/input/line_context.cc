// The reading context's construction: its buffer points at its own storage, empty, and its
// stop table holds the characters that end every scan.
#include "input/line_context.h"

LineContext::LineContext() : stop{} {
  buffer = {storage, nullptr, storage, storage, storage, false};
  for (char& c : storage) c = '\0';
  stop['\0'] = stop['\n'] = stop['\r'] = 1;
}

LineContext* newLineContext() {
  // Plain new: the storage is over-aligned, and running out of memory takes the orderly exit
  // through the run's new handler.
  LineContext* cx = new LineContext();
  startReading(cx, nullptr);
  return cx;
}

void deleteLineContext(LineContext* cx) {
  // The text pools' blocks stay: the item tables keep the names they store in them.
  delete cx;
}
