// The uncompress pipe: a rule's command is run by /bin/sh with the logfile's name as one
// quoted word, and the logfile is read from the command's standard output.
#include "input/pipe_source.h"

#include <sys/wait.h>

void appendShellWord(std::string* line, const char* text) {
  line->push_back('\'');
  for (const char* p = text; *p; ++p) {
    if (*p == '\'')
      line->append("'\\''");
    else
      line->push_back(*p);
  }
  line->push_back('\'');
}

FILE* openUncompressPipe(const char* command, const char* name) {
  std::string line = command;
  line.push_back(' ');
  appendShellWord(&line, name);
  // Anything still buffered would otherwise be interleaved with what the command writes
  // to the shared standard error.
  fflush(nullptr);
  // "e": our end of the pipe is not inherited by commands started later.
  return popen(line.c_str(), "re");
}

bool closeUncompressPipe(FILE* pipe) {
  int status = pclose(pipe);
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
